// The player's switches: music, sound and vibration, all on in a fresh record.
#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

#include "foundation/StorageBase.h"

class SettingData : public StorageBase<SettingData> {
public:
    static constexpr std::string_view kTypeName = "SettingData";

    // Every setter stores the value and saves the record at once. IsMusicOn is stored but drives
    // nothing: music and effects both follow IsSoundOn.
    bool IsMusicOn() const { return mIsMusicOn; }
    void SetIsMusicOn(bool pValue);
    bool IsSoundOn() const { return mIsSoundOn; }
    void SetIsSoundOn(bool pValue);
    bool IsVibrateOn() const { return mIsVibrateOn; }
    void SetIsVibrateOn(bool pValue);

private:
    bool mIsMusicOn = true;
    bool mIsSoundOn = true;
    bool mIsVibrateOn = true;

public:
    // The persisted fields by name, for the strict reader and the writer.
    template <class Self, class Visitor> static void Fields(Self& pRecord, Visitor& pVisitor) {
        pVisitor("mIsMusicOn", pRecord.mIsMusicOn);
        pVisitor("mIsSoundOn", pRecord.mIsSoundOn);
        pVisitor("mIsVibrateOn", pRecord.mIsVibrateOn);
    }
    friend void to_json(nlohmann::json& pJson, const SettingData& pRecord) {
        detail::WriteRecordFields(pJson, pRecord);
    }
    friend void from_json(const nlohmann::json& pJson, SettingData& pRecord) {
        detail::ReadRecordFields(pJson, pRecord);
    }
};
