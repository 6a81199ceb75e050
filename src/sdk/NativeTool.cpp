/*
 * Forwards vibration and share text to the ORVSDKManager instance; Share first stores its
 * callback, replacing any earlier one.
 */
#include "sdk/NativeTool.h"

#include "monetisation/ORVSDKManager.h"

void NativeTool::Shake(int pType, float pIntensity) { ORVSDKManager::Instance()->Shake(pType, pIntensity); }

void NativeTool::Share(const std::string& pContent, std::function<void(bool)> pResultDel) {
    mShareResultDel = std::move(pResultDel);
    ORVSDKManager::Instance()->Share(pContent);
}
