/*
 * Lets the player take or refuse a special level, then loads the game either way. Both paths store
 * the choice in PlayerData before LoadGame, so the load can see it. Unlocking gets there only
 * through the callback given to the rewarded ad; the click alone does not set the flag.
 */
#include "ui/PanelSpecialLevel.h"

#include <algorithm>

#include "foundation/Const.h"
#include "foundation/FlowPort.h"
#include "foundation/PlayerData.h"
#include "monetisation/AdsUtils.h"
#include "monetisation/ORVSDKManager.h"
#include "ui/UIUtils.h"

int PanelSpecialLevel::IconIndex(int pLevel, int pEvery) {
    if (pEvery <= 0) return 0;
    // With pEvery = 5, level 12 gives 2, and level 40 gives 8, which is held to 5. The test above
    // keeps a zero out of the division.
    return std::clamp(pLevel / pEvery, 0, 5);
}

void PanelSpecialLevel::Awake() {
    engine::Ref<PanelSpecialLevel> self(this);
    UIUtils::BindBtn(
        mBtnUnlock.Get(),
        [self] {
            if (self) self->OnClickUnlock();
        },
        AudioClipType::None);
    UIUtils::BindBtn(
        mBtnMiss.Get(),
        [self] {
            if (self) self->OnClickMiss();
        },
        AudioClipType::None);
}

void PanelSpecialLevel::OnOpen() {
    int every = ORVSDKManager::Instance()->GetConfigInt(ORVParamKey::SpecialLevel);
    int index = IconIndex(PlayerData::Instance()->CurrentLevel(), every);
    if (auto* icon = mImgIcon.Get()) {
        icon->SetSpritePath(Const::Path::GetSpecialIconPath(index));
        // Comes after the path is set, because the native size is that of the sprite.
        icon->SetNativeSize();
    }
    ORVSDKManager::Instance()->RemoveNative();
}

void PanelSpecialLevel::OnClickUnlock() {
    engine::Ref<PanelSpecialLevel> self(this);
    AdsUtils::PlayReward(ORVRVPositionName::RV_Get_Level, std::function<void()>([self] {
                             if (self) self->AdSucceed();
                         }));
}

void PanelSpecialLevel::AdSucceed() {
    PlayerData::Instance()->SetIsSpecialLevel(true);
    FlowPort::Get().LoadGame();
}

void PanelSpecialLevel::OnClickMiss() {
    PlayerData::Instance()->SetIsSpecialLevel(false);
    FlowPort::Get().LoadGame();
}
