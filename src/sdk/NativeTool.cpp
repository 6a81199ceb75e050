#include "sdk/NativeTool.h"

#include "monetisation/ORVSDKManager.h"

void NativeTool::Shake(int pType, float pIntensity) { ORVSDKManager::Instance()->Shake(pType, pIntensity); }
