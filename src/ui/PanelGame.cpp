/*
 * Runs the game screen from a level's opening to its paid result. OnOpen resets the view for the
 * current level, listens for purchases and schedules work that prepares the win ahead of time.
 * ShowOver then leads, directly or through ShowNative, to ShowNext, which pays the diamonds and
 * shows the result; the result's callback comes back through OnClickNext. Tip and next clicks and
 * focus changes are passed to the Del callbacks, so the owner decides what follows. mLevel, set in
 * OnOpen, feeds the payout and the roller test, so OnOpen must come before ShowOver.
 */
#include "ui/PanelGame.h"

#include "engine/core/Log.h"
#include "engine/ui/AlphaGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/PrepareAhead.h"
#include "foundation/AudioManager.h"
#include "foundation/Const.h"
#include "foundation/PlayerData.h"
#include "foundation/TimerManager.h"
#include "foundation/Tools.h"
#include "monetisation/AdsUtils.h"
#include "monetisation/IAPTool.h"
#include "monetisation/ORVSDKManager.h"
#include "reward/MMOModule.h"
#include "ui/PanelBuyNoAds.h"
#include "ui/PanelLoading.h"
#include "ui/PanelSettings.h"
#include "ui/PanelTopBar.h"
#include "ui/ResultPart.h"
#include "ui/UIManager.h"
#include "ui/UIUtils.h"
#include "ui/widgets/LangText.h"
#include "ui/widgets/LanguageConfig.h"

void PanelGame::Reflect(engine::FieldVisitor& pVisitor) {
    engine::VisitRef(pVisitor, "mGobRedPoint", mGobRedPoint);
    engine::VisitRef(pVisitor, "mTxtLevel", mTxtLevel);
    engine::VisitRef(pVisitor, "mTxtTip", mTxtTip);
    engine::VisitRef(pVisitor, "mGobNormal", mGobNormal);
    engine::VisitRef(pVisitor, "mGobWin", mGobWin);
    engine::VisitRef(pVisitor, "mGobTopOpMask", mGobTopOpMask);
    engine::VisitRef(pVisitor, "mRctNative", mRctNative);
    engine::VisitRef(pVisitor, "mGobDiamond", mGobDiamond);
    engine::VisitRef(pVisitor, "mGobRobux", mGobRobux);
    engine::VisitRef(pVisitor, "mLevelBar", mLevelBar);
    engine::VisitRef(pVisitor, "mBtnSettings", mBtnSettings);
    engine::VisitRef(pVisitor, "mBtnMoreGames", mBtnMoreGames);
    engine::VisitRef(pVisitor, "mBtnNoAds", mBtnNoAds);
    engine::VisitRef(pVisitor, "mBtnTip", mBtnTip);
    engine::VisitRef(pVisitor, "mMMOBtns", mMMOBtns);
    engine::VisitRef(pVisitor, "mResult", mResult);
}

void PanelGame::Awake() {
    engine::Ref<PanelGame> self(this);
    auto bind = [&](engine::Ref<engine::Button>& pButton, void (PanelGame::*pHandler)()) {
        // The stored lambda copies self and the handler pointer, because bind's own parameters are
        // gone by the time a click arrives. The self test skips the click once the reference is
        // empty.
        UIUtils::BindBtn(
            pButton.Get(),
            [self, pHandler] {
                if (self) (self.Get()->*pHandler)();
            },
            AudioClipType::None);
    };
    bind(mBtnSettings, &PanelGame::OnClickSettings);
    bind(mBtnMoreGames, &PanelGame::OnClickMoreGame);
    bind(mBtnNoAds, &PanelGame::OnClickNoAds);
    bind(mBtnTip, &PanelGame::OnClickTip);
    if (MMOBtns* buttons = mMMOBtns.Get()) {
        buttons->DelClickRobux = [self] {
            if (self) self->OnClickMMO();
        };
        buttons->DelClickSkin = [self] {
            if (self) self->OnClickSkin();
        };
        buttons->DelInvited = [self] {
            if (self) self->OnInvited();
        };
    }
}

void PanelGame::OnOpen() {
    // Opening twice without a close would otherwise leave two subscriptions, and one purchase
    // would be handled twice.
    IAPTool::Instance()->OnPurchaseDone.Unsubscribe(mPurchaseToken);
    engine::Ref<PanelGame> self(this);
    mPurchaseToken = IAPTool::Instance()->OnPurchaseDone.Subscribe([self](std::string pID, bool pOk) {
        if (self) self->OnPurchaseResult(pID, pOk);
    });
    mLevel = PlayerData::Instance()->CurrentLevel();
    SetLevelText(LanguageConfig::GetText("Level") + " " + std::to_string(mLevel));
    // ShowWin(false) also hides the result, but it does not bring the tip button back, hence the
    // call after it.
    ShowWin(false);
    ShowTipBtn(true);
    if (auto* noAds = mBtnNoAds.Get())
        noAds->Owner()->SetActive(ORVSDKManager::Instance()->IsIAPEnabled() && !PlayerData::Instance()->IsNoAds());
    if (auto* dot = mGobRedPoint.Get()) dot->SetActive(!sHasMoreGameClicked);
    if (auto* mask = mGobTopOpMask.Get()) mask->SetActive(false);
    // ShowWin(false) above may have run with the mask of the last level still active, and would
    // then have kept the button blocked; with the mask now off it is freed.
    BlockSettings(false);
    bool accessible = MMO::MMOModule::Instance()->IsAccessible();
    if (auto* diamond = mGobDiamond.Get()) diamond->SetActive(!accessible);
    if (auto* robux = mGobRobux.Get()) robux->SetActive(accessible);
    if (auto* bar = mLevelBar.Get()) bar->InitBar(mLevel, 20, 5);
    if (auto* buttons = mMMOBtns.Get()) buttons->Init();
    if (auto* native = mRctNative.Get()) native->Owner()->SetActive(false);
    if (auto* more = mBtnMoreGames.Get()) more->Owner()->SetActive(false);
    // The win's confetti is rasterised on a worker once the level is on screen, not in the winning frame; then the
    // rest of the win, the result and the offer the break may bring, one picture or text a frame. The sounds of a
    // stroke, the win and the result are decoded on workers meanwhile.
    TimerManager::Instance()->Schedule(
        [self] {
            // HasInstance is asked before Instance, so the sounds are skipped when there is no
            // audio manager. self is tested again for each part, as the screen may be gone when
            // the timer fires.
            if (AudioManager* audio = self && AudioManager::HasInstance() ? AudioManager::Instance() : nullptr)
                for (AudioClipType sound :
                     {AudioClipType::Right, AudioClipType::Wrong, AudioClipType::GetCoin, AudioClipType::PrizeWheel})
                    audio->DecodeAhead(sound);
            engine::SceneObject* win = self ? self->mGobWin.Get() : nullptr;
            // Only direct children of mGobWin that are named Confetti and carry an Image are
            // prepared here.
            for (size_t i = 0; win && i < win->ChildCount(); ++i)
                if (auto* image = win->Child(i)->GetComponent<engine::Image>();
                    image && win->Child(i)->Name() == "Confetti")
                    image->PrepareAhead();
            // Labels get their texts when they first show: set now, they are rendered ahead with the rest.
            if (win) {
                LangText::ApplyAheadUnder(*win);
                engine::PrepareViewAhead(*win);
            }
            if (ResultPart* result = self ? self->mResult.Get() : nullptr) {
                LangText::ApplyAheadUnder(*result->Owner());
                engine::PrepareViewAhead(*result->Owner());
                // The payout is set when the result shows: the likely one (and its multiples) is rendered ahead.
                const int level = self->mLevel;
                // The guess uses the balance at this moment. ShowNext computes the payout again,
                // so a balance that changes during the level cannot make the paid amount wrong.
                // The roller test matches the one ShowNext passes to Init.
                result->PrepareLabelsAhead(
                    MMO::MMOModule::Instance()->GetRewardDiamondOfLevel(PlayerData::Instance()->Diamond(), level),
                    level >= kRollerFromLevel);
            }
            // The remove-ads offer, when the next break may bring it.
            UIManager* ui = UIManager::Instance();
            if (PanelBuyNoAds* offer =
                    ui && AdsUtils::NextBreakMayOfferNoAds() ? ui->GetUI<PanelBuyNoAds>() : nullptr) {
                LangText::ApplyAheadUnder(*offer->Owner());
                engine::PrepareViewAhead(*offer->Owner());
            }
        },
        kWinPictureDelaySeconds, 1, true, this);
}

void PanelGame::OnClose() { IAPTool::Instance()->OnPurchaseDone.Unsubscribe(mPurchaseToken); }

void PanelGame::OnDestroy() {
    // Unlike OnClose, this tests both singletons for null before use. Unsubscribing here covers a
    // screen destroyed without being closed.
    if (IAPTool* iap = IAPTool::Instance()) iap->OnPurchaseDone.Unsubscribe(mPurchaseToken);
    if (auto* sdk = ORVSDKManager::Instance()) sdk->RemoveNative();
}

void PanelGame::OnFocus(bool pFocus) {
    if (DelFocus) DelFocus(pFocus);
}

void PanelGame::SetLevelText(const std::string& pText) {
    if (auto* label = mTxtLevel.Get()) label->SetText(pText);
}

void PanelGame::SetTipText(const std::string& pText) {
    if (auto* label = mTxtTip.Get()) label->SetText(pText);
}

void PanelGame::ShowTipBtn(bool pShow) {
    if (auto* tip = mBtnTip.Get()) tip->Owner()->SetActive(pShow);
}

void PanelGame::ShowTopOpMask() {
    // Within this class only OnOpen takes the mask down again, so until then the settings button
    // stays blocked even through ShowWin(false).
    if (auto* mask = mGobTopOpMask.Get()) mask->SetActive(true);
    BlockSettings(true);
}

bool PanelGame::IsResultShown() const {
    ResultPart* result = mResult.Get();
    return result && result->Owner()->ActiveInHierarchy();
}

void PanelGame::ShowWin(bool pShow) {
    if (auto* normal = mGobNormal.Get()) normal->SetActive(!pShow);
    if (auto* win = mGobWin.Get()) win->SetActive(pShow);
    // The switch is not symmetric: winning hides the tip button but leaves the result to ShowNext,
    // while going back to normal hides the result and leaves the tip button to the caller.
    if (pShow)
        ShowTipBtn(false);
    else if (auto* result = mResult.Get())
        result->Owner()->SetActive(false);
    // Either reason is enough to block: ShowWin(false) with the mask still up keeps the button
    // disabled.
    BlockSettings(pShow || (mGobTopOpMask && mGobTopOpMask->ActiveSelf()));
}

void PanelGame::BlockSettings(bool pBlocked) {
    engine::Button* settings = mBtnSettings.Get();
    if (!settings) return;
    // The interactable flag is the real lock and what IsSettingsBlocked reads; the alpha only
    // shows it, so both must change together.
    settings->SetInteractable(!pBlocked);
    if (auto* group = settings->Owner()->GetComponent<engine::AlphaGroup>())
        group->SetAlpha(pBlocked ? kBlockedSettingsAlpha : 1.0f);
}

bool PanelGame::IsSettingsBlocked() const {
    engine::Button* settings = mBtnSettings.Get();
    return settings && !settings->IsInteractable();
}

void PanelGame::ShowOver() {
    ORVSDKManager* sdk = ORVSDKManager::Instance();
    engine::Ref<PanelGame> self(this);
    // With an ad the result comes after 0.5 + 1.0 = 1.5 seconds, the delay here plus the one in
    // ShowNative; without one it comes at once.
    if (sdk->GetConfigBool(ORVParamKey::NativeSwitch) && sdk->IsReadyNativeAd()) {
        TimerManager::Instance()->Schedule(
            [self] {
                if (self) self->ShowNative();
            },
            kNativeDelaySeconds, 1, false, this);
        return;
    }
    ShowNext();
}

void PanelGame::ShowNative() {
    ORVSDKManager* sdk = ORVSDKManager::Instance();
    sdk->ShowNative(mRctNative.Get(), nullptr, "");
    sdk->HideBanner();
    engine::Ref<PanelGame> self(this);
    TimerManager::Instance()->Schedule(
        [self] {
            if (self) self->ShowNext();
        },
        kNativeShowSeconds, 1, false, this);
}

void PanelGame::ShowNext() {
    if (auto* native = mRctNative.Get()) native->Owner()->SetActive(true);
    PlayerData* player = PlayerData::Instance();
    // The payout depends on the balance before the reward, so it must be computed first. It is
    // credited before the result is looked up, so the player is paid even without a result block.
    // Each call pays again, so one win must come here once.
    int base = MMO::MMOModule::Instance()->GetRewardDiamondOfLevel(player->Diamond(), mLevel);
    player->SetDiamond(Tools::SaturatingAdd(player->Diamond(), base));
    engine::Log::Info("Game screen: level " + std::to_string(mLevel) + " pays " + std::to_string(base));
    ResultPart* result = mResult.Get();
    if (!result) return;
    result->Owner()->SetActive(true);
    // The diamonds fly from the payout the player reads, not from the native-ad area (often empty).
    engine::Vec3 rewardPos = result->PayoutWorldPosition();
    engine::Ref<PanelGame> self(this);
    // The roller flag is false at level 3 and true from level 4. The callback is how the result
    // block reaches DelClickNext.
    result->Init(base, mLevel >= kRollerFromLevel, rewardPos, [self] {
        if (self) self->OnClickNext();
    });
}

void PanelGame::OnClickSettings() {
    UIManager* ui = UIManager::Instance();
    // Already open (a second tap while it slides in): opening it again would restart its slide.
    if (PanelSettings* settings = ui->GetUI<PanelSettings>(); settings && settings->IsOpened()) return;
    ui->OpenUI<PanelSettings>();
}

void PanelGame::OnClickMoreGame() {
    // The flag is static, so the dot stays hidden for later instances of this screen too, until
    // the program ends.
    sHasMoreGameClicked = true;
    if (auto* dot = mGobRedPoint.Get()) dot->SetActive(false);
    ORVSDKManager::Instance()->OpenMoreGame();
}

void PanelGame::OnClickNoAds() {
    // The loading panel goes up before the purchase starts, so it is already open if the answer
    // comes at once. The outcome arrives in OnPurchaseResult.
    UIManager::Instance()->OpenUI<PanelLoading>();
    IAPTool::Instance()->BuyProductByID(IAPTool::kRemoveAdsId);
    ORVSDKManager::Instance()->LogEvent(Const::AdsEvent::NoAdsClick, Const::AdsKey::IAP, Const::AdsValue::IAPButton);
}

void PanelGame::OnClickTip() {
    if (DelClickTip) DelClickTip();
}

void PanelGame::OnClickNext() {
    if (DelClickNext) DelClickNext();
}

void PanelGame::OnClickMMO() {
    PlayerData* player = PlayerData::Instance();
    // OnClickSkin makes the same call with 1 as the last argument; that number is the only
    // difference.
    MMO::MMOModule::Instance()->Enter(player->Diamond(), player->CurrentLevel(), 0);
}

void PanelGame::OnClickSkin() {
    PlayerData* player = PlayerData::Instance();
    MMO::MMOModule::Instance()->Enter(player->Diamond(), player->CurrentLevel(), 1);
}

void PanelGame::OnInvited() {
    if (PanelTopBar* bar = UIManager::Instance()->GetUI<PanelTopBar>())
        bar->RefreshResIcon(MMO::MMOModule::Instance()->IsAccessible());
    if (auto* levelBar = mLevelBar.Get()) levelBar->InitBar(PlayerData::Instance()->CurrentLevel(), 20, 5);
}

void PanelGame::OnPurchaseResult(const std::string& pID, bool pResult) {
    // Other products and failed purchases leave the button as it is. On later openings the IsNoAds
    // test in OnOpen decides.
    if (pID != IAPTool::kRemoveAdsId || !pResult) return;
    if (auto* noAds = mBtnNoAds.Get()) noAds->Owner()->SetActive(false);
    ORVSDKManager::Instance()->LogEvent(Const::AdsEvent::NoAdsSuccess, Const::AdsKey::IAP, Const::AdsValue::IAPButton);
}
