/*
 * Connects the shop and the reward module to player data, ads and UI. Initialize subscribes to
 * their events, and each handler turns an event into calls on the singletons that do the work.
 * Names arriving as text are first parsed into enums, and unknown ones are logged and turned down.
 * The UI and the current puzzle may be absent, so handlers test for them before touching them.
 */
#include "foundation/flow/GameManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "foundation/PlayerData.h"
#include "foundation/SettingData.h"
#include "monetisation/AdsUtils.h"
#include "monetisation/IAPTool.h"
#include "monetisation/ORVSDKManager.h"
#include "puzzles/PuzzleBase.h"
#include "reward/MMOModule.h"
#include "sdk/ORVEnums.h"
#include "ui/PanelGame.h"
#include "ui/PanelLoading.h"
#include "ui/PanelTopBar.h"
#include "ui/UIManager.h"
#include "ui/UIUtils.h"
#include "ui/widgets/LanguageConfig.h"

void GameManager::Initialize() {
    IAPTool* iap = IAPTool::Instance();
    // These two handlers capture a bare this, so their tokens are kept for Dispose to unsubscribe
    // them.
    mPurchaseToken = iap->OnPurchaseDone.Subscribe([this](std::string pID, bool pOk) { OnPurchaseResult(pID, pOk); });
    mRestoreToken = iap->OnRestoreDone.Subscribe([this](bool pOk) { OnRestoreResult(pOk); });

    // The reward module's hooks last for the process; a handler whose manager is gone does nothing.
    MMO::MMOModule* mmo = MMO::MMOModule::Instance();
    // The handlers below share this Ref and test it on each call, because no tokens are kept to
    // unsubscribe them.
    engine::Ref<GameManager> self(this);
    mmo->OnDataOverride.Subscribe([self] {
        if (self) self->DataOverride();
    });
    mmo->OnDiamondUpdate.Subscribe([self](int pDiamond) {
        if (self) self->UpdateDiamond(pDiamond);
    });
    mmo->OnMovieShow.Subscribe([self](bool pShow) {
        if (self) self->MovieShow(pShow);
    });
    mmo->OnRegistered.Subscribe([self](bool pRegistered) {
        if (self) self->Registered(pRegistered);
    });
    mmo->OnShowRV.Subscribe([self](std::string pPos, std::function<void(bool)> pDelResult) {
        if (self) self->ShowRV(pPos, std::move(pDelResult));
    });
    mmo->OnShowIV.Subscribe([self](std::string pPos) {
        if (self) self->ShowIV(pPos);
    });
    mmo->OnLogEvent.Subscribe([self](std::string pEvent, std::string pKey, std::string pValue) {
        if (self) self->LogRobuxEvent(pEvent, pKey, pValue);
    });
    // This hook must return a value, so once the manager is gone it answers with an empty
    // optional.
    mmo->OnGetConfig.Subscribe(
        [self](std::string pKey) { return self ? self->GetConfig(pKey) : std::optional<std::string>(); });
    mmo->OnShare.Subscribe([](std::string pContent) { ORVSDKManager::Instance()->Share(pContent); });
    mmo->OnOpenMoreGames.Subscribe([] { ORVSDKManager::Instance()->OpenMoreGame(); });
    mmo->OnClickBubble.Subscribe([self] {
        if (self) self->ClickBubble();
    });
}

void GameManager::Dispose() {
    IAPTool* iap = IAPTool::Instance();
    // Must run before this object is freed; a later purchase or restore event would otherwise call
    // into it.
    iap->OnPurchaseDone.Unsubscribe(mPurchaseToken);
    iap->OnRestoreDone.Unsubscribe(mRestoreToken);
}

void GameManager::LoadGame() { engine::Engine::Get().Scenes().LoadScene("Game"); }

void GameManager::DataOverride() {
    PlayerData::Load();
    SettingData::Load();
}

void GameManager::UpdateDiamond(int pDiamond) {
    // pDiamond is the new total and overwrites the balance, unlike GetBonus, which adds to it.
    PlayerData::Instance()->SetDiamond(pDiamond);
    if (UIManager* ui = UIManager::Instance())
        if (PanelTopBar* bar = ui->GetUI<PanelTopBar>()) bar->RefreshDiamond();
}

void GameManager::MovieShow(bool pShow) {
    // The flag is inverted: a movie that starts (true) deactivates the puzzle and the UI, and one
    // that ends (false) activates them again.
    if (PuzzleBase* game = CurrentGame.Get()) game->Owner()->SetActive(!pShow);
    if (UIManager* ui = UIManager::Instance()) ui->Owner()->SetActive(!pShow);
}

// The result is ignored: the level bar is set up again for the current level whether it is true or
// false.
void GameManager::Registered(bool) {
    UIManager* ui = UIManager::Instance();
    PanelGame* panel = ui ? ui->GetUI<PanelGame>() : nullptr;
    if (panel && panel->mLevelBar) panel->mLevelBar->InitBar(PlayerData::Instance()->CurrentLevel(), 20, 5);
}

void GameManager::ShowRV(const std::string& pPos, std::function<void(bool)> pDelResult) {
    std::optional<ORVRVPositionName> position = EnumTryParse<ORVRVPositionName>(pPos);
    if (!position) {
        engine::Log::Error("Reward module asked for a rewarded ad at '" + pPos + "', which is no ad position");
        // The caller still gets its answer when no ad can be played, so it is not left waiting for
        // a result.
        if (pDelResult) pDelResult(false);
        return;
    }
    AdsUtils::PlayReward(*position, std::move(pDelResult));
}

void GameManager::ShowIV(const std::string& pPos) {
    std::optional<ORVIVAdPositionName> position = EnumTryParse<ORVIVAdPositionName>(pPos);
    if (!position) {
        engine::Log::Error("Reward module asked for an interstitial at '" + pPos + "', which is no ad position");
        return;
    }
    AdsUtils::PlayInterstitial(*position, nullptr);
}

std::optional<std::string> GameManager::GetConfig(const std::string& pKey) {
    std::optional<ORVParamKey> key = EnumTryParse<ORVParamKey>(pKey);
    if (!key) {
        engine::Log::Error("Reward module asked for the config key '" + pKey + "', which is no config key");
        // An empty optional means the name is no key at all; a known key returns the SDK's string,
        // which may itself be empty.
        return std::nullopt;
    }
    return ORVSDKManager::Instance()->GetConfigStr(*key);
}

void GameManager::LogRobuxEvent(const std::string& pEvent, const std::string& pKey, const std::string& pValue) {
    ORVSDKManager::Instance()->LogEvent(pEvent, pKey, pValue);
}

void GameManager::ClickBubble() {
    // The bonus arrives through a callback, possibly after this manager is gone, hence the Ref.
    // The diamonds are added there, not here.
    MMO::MMOModule::Instance()->PopBonusGeneral(
        PlayerData::Instance()->CurrentLevel(), MMO::MMOBonusType::Bubble,
        [self = engine::Ref<GameManager>(this)](engine::Vec3 pPos, int pBonus) {
            if (self) self->GetBonus(pPos, pBonus);
        },
        nullptr);
}

void GameManager::GetBonus(engine::Vec3 pPos, int pBonus) {
    PlayerData* player = PlayerData::Instance();
    // The balance changes before the flying effect starts, so the reward does not depend on the
    // effect: 120 diamonds and a bonus of 30 are stored as 150 first.
    player->SetDiamond(player->Diamond() + pBonus);
    UIUtils::FlyDiamond(pPos, pBonus);
}

void GameManager::OnPurchaseResult(const std::string& pID, bool pResult) {
    // Results for all products arrive here. Only a successful no-ads purchase changes player data
    // and ads, a failed one just shows its tip, and the loading panel is closed for any product.
    bool removeAds = pID == IAPProducts::NoAds;
    if (removeAds && pResult) {
        PlayerData::Instance()->SetIsNoAds(true);
        ORVSDKManager* sdk = ORVSDKManager::Instance();
        sdk->PurchasedRemoveAds();
        sdk->HideBanner();
        sdk->RemoveNative();
    }
    UIManager* ui = UIManager::Instance();
    // The purchase has been applied by now, so without a UI only the panel and the tip are
    // skipped.
    if (!ui) return;
    if (ui->GetUI<PanelLoading>()) ui->CloseUI<PanelLoading>();
    if (removeAds) UIUtils::ShowTips(LanguageConfig::GetText(pResult ? "BuyNoAdsSucceed" : "BuyNoAdsFail"));
}

void GameManager::OnRestoreResult(bool pResult) {
    // Only reports the outcome; the no-ads flag is set in OnPurchaseResult, not here.
    UIUtils::ShowTips(LanguageConfig::GetText(pResult ? "RestoreSucceed" : "RestoreFail"));
}
