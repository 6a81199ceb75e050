/*
 * Reads the channel in Awake only; later changes go unnoticed here.
 */
#include "sdk/android/ORVAndroidCNHide.h"

#include "engine/core/SceneObject.h"
#include "monetisation/ORVSDKManager.h"

void ORVAndroidCNHide::Awake() {
    if (!KeepsObjectOn(ORVSDKManager::Instance()->GetChannel())) Owner()->SetActive(false);
}
