/*
 * Each setter writes its switch, then saves the whole record, even when the value is unchanged.
 */
#include "foundation/SettingData.h"

void SettingData::SetIsMusicOn(bool pValue) {
    mIsMusicOn = pValue;
    Save();
}

void SettingData::SetIsSoundOn(bool pValue) {
    mIsSoundOn = pValue;
    Save();
}

void SettingData::SetIsVibrateOn(bool pValue) {
    mIsVibrateOn = pValue;
    Save();
}
