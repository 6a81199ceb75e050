/*
 * Runs the level result from its entrance to the hand-over to the next level. Init stores the
 * payout and the callback, picks the button layout and starts the entrance, which Update then
 * advances along with the rays. Continue and a rewarded ad both end in Pay, which flies the
 * diamonds, hides the buttons and schedules the callback; that one waits until the top bar has
 * stopped counting. mIsTaken ties these paths together: it is set on payout, and the ad results
 * and the delayed continue button check it.
 */
#include "ui/ResultPart.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/tween/Ease.h"
#include "engine/ui/Image.h"
#include "engine/ui/PrepareAhead.h"
#include "foundation/AudioManager.h"
#include "foundation/PlayerData.h"
#include "foundation/TimerManager.h"
#include "foundation/Tools.h"
#include "monetisation/AdsUtils.h"
#include "monetisation/ORVSDKManager.h"
#include "reward/MMOModule.h"
#include "ui/PanelTopBar.h"
#include "ui/UIManager.h"
#include "ui/UIUtils.h"

void ResultPart::Reflect(engine::FieldVisitor& pVisitor) {
    engine::VisitRef(pVisitor, "mTxtDiamond", mTxtDiamond);
    engine::VisitRef(pVisitor, "mBtnContinueOnly", mBtnContinueOnly);
    engine::VisitRef(pVisitor, "mBtnNormalGroup", mBtnNormalGroup);
    engine::VisitRef(pVisitor, "mBtnAdCoin", mBtnAdCoin);
    engine::VisitRef(pVisitor, "mBtnContinue", mBtnContinue);
    engine::VisitRef(pVisitor, "mGobDiamond", mGobDiamond);
    engine::VisitRef(pVisitor, "mGobRobux", mGobRobux);
    engine::VisitRef(pVisitor, "mRoller", mRoller);
    engine::VisitRef(pVisitor, "mGobDim", mGobDim);
    engine::VisitRef(pVisitor, "mCvsResult", mCvsResult);
    engine::VisitRef(pVisitor, "mTsfRays", mTsfRays);
}

void ResultPart::Awake() {
    engine::Ref<ResultPart> self(this);
    // Both continue buttons run the same handler. They and the ad button are bound without a click
    // sound, as Pay plays the coin sound.
    auto onContinue = [self] {
        if (self) self->OnClickContinue();
    };
    UIUtils::BindBtn(mBtnContinueOnly.Get(), onContinue, AudioClipType::None);
    UIUtils::BindBtn(mBtnContinue.Get(), onContinue, AudioClipType::None);
    UIUtils::BindBtn(
        mBtnAdCoin.Get(),
        [self] {
            if (self) self->OnClickAdCoin();
        },
        AudioClipType::None);
    if (MultipleRoller* roller = mRoller.Get())
        roller->DelRolling = [self](float pMultiple) {
            if (self) self->SetMultiple(pMultiple);
        };
}

void ResultPart::Update() {
    if (auto* rays = mTsfRays.Get()) {
        mRaysAngle = std::fmod(mRaysAngle + kRaysDegreesPerSecond * engine::Time::DeltaTime(), 360.0f);
        // Only whole steps of half a degree are shown: at 10.25 degrees steps is 20 and the rays
        // stand at -10, so the picture changes about twelve times a second.
        float steps = std::floor(mRaysAngle / kRaysStepDegrees);
        rays->transform().localEulerAngles.z = -steps * kRaysStepDegrees;
        // The next step's turned copy is sampled bit by bit over the frames up to it instead of all in its frame.
        float dt = engine::Time::DeltaTime();
        if (auto* image = rays->GetComponent<engine::Image>(); image && dt > 0) {
            float next = steps + 1;
            // The time to the next step, later divided into frames: from 10.25 to 10.5 degrees at
            // 6 per second is about 0.042 s, which is 2 whole frames at 60 per second. The maximum
            // with 1 covers a step due within the current frame.
            float seconds = (next * kRaysStepDegrees - mRaysAngle) / kRaysDegreesPerSecond;
            // The step after 359.5 is 360, the same picture as 0, where mRaysAngle wraps too. The
            // wait has to be computed before this wrap, or it would come out negative.
            if (next * kRaysStepDegrees >= 360) next = 0;
            image->SampleTurnAhead(-next * kRaysStepDegrees, std::max(1, static_cast<int>(seconds / dt)));
        }
    }
    if (mEntranceLeft > 0) {
        // Stopping at exactly 0 gives the last frame a progress of 1, so the parts end on their
        // resting positions and not just short of them.
        mEntranceLeft = std::max(0.0f, mEntranceLeft - engine::Time::DeltaTime());
        PlaceEntrance(1 - mEntranceLeft / kEntranceSeconds);
    }
}

void ResultPart::StartEntrance() {
    // Resting positions are read once, at the first entrance. A later Init may come while the
    // parts are still displaced, and reading again would then store a displaced position as the
    // resting one.
    if (mEntranceParts.empty()) {
        engine::SceneObject* owner = Owner();
        for (size_t i = 0; i < owner->ChildCount(); ++i) {
            engine::SceneObject* part = owner->Child(i);
            if (part == mGobDim.Get()) continue;
            if (auto* rect = part->GetComponent<engine::RectTransform>())
                mEntranceParts.emplace_back(rect, rect->AnchoredPosition());
        }
    }
    mEntranceLeft = kEntranceSeconds;
    PlaceEntrance(0);
}

void ResultPart::PlaceEntrance(float pProgress) {
    // OutCubic covers most of the way early: at progress 0 a part is 160 from its rest with alpha
    // 0, and at 0.5 the eased value is 0.875, which leaves 20 to go.
    float eased = engine::EvaluateEase(engine::Ease::OutCubic, std::clamp(pProgress, 0.0f, 1.0f));
    for (auto& [rect, rest] : mEntranceParts)
        if (rect) rect->SetAnchoredPosition({rest.x, rest.y - kEntranceRise * (1 - eased)});
    if (auto* group = mCvsResult.Get()) group->SetAlpha(eased);
}

void ResultPart::SettleEntrance() {
    mEntranceLeft = 0;
    PlaceEntrance(1);
}

engine::Vec3 ResultPart::PayoutWorldPosition() {
    // The entrance is finished first, because the icon may still be rising and the flight should
    // start from where it comes to rest. This cuts the animation short for the whole block.
    // Without an icon the label's object is used, and without either the position given to Init.
    SettleEntrance();
    engine::SceneObject* icon = mGobDiamond.Get();
    if (!icon && mTxtDiamond) icon = mTxtDiamond->Owner();
    if (!icon) return mRewardPos;
    if (auto* rect = icon->GetComponent<engine::RectTransform>()) rect->SyncChain();
    return icon->WorldPosition();
}

void ResultPart::OnDestroy() {
    // A loop left playing would outlive the scene on the audio manager.
    StopWheelSound();
}

void ResultPart::Init(int pBaseDiamond, bool pShowRoller, engine::Vec3 pRewardPos, std::function<void()> pDelContinue) {
    mBaseDiamond = pBaseDiamond;
    mShowRoller = pShowRoller;
    mRewardPos = pRewardPos;
    mDelContinue = std::move(pDelContinue);
    mIsTaken = false;
    if (auto* label = mTxtDiamond.Get()) label->SetText("+" + std::to_string(pBaseDiamond));
    if (pShowRoller) {
        // Init can run again while a loop is still playing. Stopping it first keeps the old source
        // from being lost when mWheelAS is overwritten.
        StopWheelSound();
        mWheelAS = AudioManager::Instance()->PlaySoundLoop(AudioClipType::PrizeWheel, kWheelVolume);
        if (auto* roller = mRoller.Get()) roller->IsRolling = true;
        if (auto* button = mBtnContinue.Get()) DelayShowContinue(button->Owner());
    }
    // The single continue button and the roller group exclude each other, so the player has one
    // way to continue in either layout.
    if (auto* button = mBtnContinueOnly.Get()) button->Owner()->SetActive(!pShowRoller);
    if (auto* group = mBtnNormalGroup.Get()) group->SetActive(pShowRoller);
    bool accessible = MMO::MMOModule::Instance()->IsAccessible();
    if (auto* diamond = mGobDiamond.Get()) diamond->SetActive(!accessible);
    if (auto* robux = mGobRobux.Get()) robux->SetActive(accessible);
    StartEntrance();
}

void ResultPart::DelayShowContinue(engine::SceneObject* pButton) {
    // Hidden now and shown later, unless the reward was taken meanwhile (an ad that completed within the
    // delay): a continue button shown again then would pay and load the next level a second time.
    pButton->SetActive(false);
    engine::Ref<ResultPart> self(this);
    engine::Ref<engine::SceneObject> button(pButton);
    TimerManager::Instance()->Schedule(
        [self, button] {
            // The references are tested when the timer fires, since the part or the button may be
            // gone by then.
            if (self && button && !self->mIsTaken) button->SetActive(true);
        },
        kContinueDelaySeconds, 1, false, pButton);
}

void ResultPart::PrepareLabelsAhead(int pLikelyBase, bool pWithRoller) {
    if (!mTxtDiamond) return;
    std::vector<std::string> texts{"+" + std::to_string(pLikelyBase)};
    // Multiple 1 is skipped because its label is the base text already in the list. The strings
    // have to be built the same way as in SetMultiple, or the texts prepared here would not be the
    // ones shown.
    if (pWithRoller)
        for (float multiple : MultipleRoller::kMultiples)
            if (multiple != 1) texts.push_back("+" + std::to_string(Tools::SaturatingScale(pLikelyBase, multiple)));
    engine::PrepareTextsAhead(*mTxtDiamond, std::move(texts));
}

// Called by the roller through DelRolling. The last value stays in mMultiple, and OnAdCoinSuccess
// pays by it, so the label and the payout agree.
void ResultPart::SetMultiple(float pMultiple) {
    mMultiple = pMultiple;
    if (auto* label = mTxtDiamond.Get())
        label->SetText("+" + std::to_string(Tools::SaturatingScale(mBaseDiamond, pMultiple)));
}

void ResultPart::StopWheelSound() {
    engine::AudioSource* wheel = mWheelAS.Get();
    // HasInstance is asked first because OnDestroy also comes through here, when the audio manager
    // may already be gone. Resetting the reference makes a repeated call harmless.
    if (wheel && AudioManager::HasInstance()) AudioManager::Instance()->StopSoundLoop(wheel);
    mWheelAS.Reset();
}

void ResultPart::OnClickAdCoin() {
    if (mShowRoller) {
        StopWheelSound();
        // The roller is stopped before the ad is requested, since the reward is computed from
        // mMultiple only once the ad reports back.
        if (auto* roller = mRoller.Get()) roller->IsRolling = false;
    }
    engine::Ref<ResultPart> self(this);
    AdsUtils::PlayReward(ORVRVPositionName::RV_Get_Coin, std::function<void(bool)>([self](bool pRewarded) {
                             if (!self) return;
                             if (pRewarded)
                                 self->OnAdCoinSuccess();
                             else
                                 self->OnAdCoinFailed();
                         }));
}

void ResultPart::OnAdCoinFailed() {
    // No multiplied payout: the label shows what continue pays.
    if (mIsTaken) return;
    if (auto* label = mTxtDiamond.Get()) label->SetText("+" + std::to_string(mBaseDiamond));
}

// Credits only the part above the base but flies the whole payout: a base of 50 at multiple 3 adds
// 100 diamonds and flies 150. The new balance is written before Pay, because the top bar reads it
// as the target of its count-up.
void ResultPart::OnAdCoinSuccess() {
    // A late or repeated reward after the payout was taken pays nothing more.
    if (mIsTaken) return;
    // The base itself was added by the game screen before the result showed.
    int extra = Tools::SaturatingScale(mBaseDiamond, mMultiple - 1);
    PlayerData* player = PlayerData::Instance();
    player->SetDiamond(Tools::SaturatingAdd(player->Diamond(), extra));
    Pay(Tools::SaturatingScale(mBaseDiamond, mMultiple), true);
}

// Leaves the balance alone, as the base is already in it; Pay only shows that amount flying in.
void ResultPart::OnClickContinue() {
    if (mShowRoller) StopWheelSound();
    Pay(mBaseDiamond, false);
}

void ResultPart::Pay(int pFlown, bool pIsMore) {
    UIUtils::FlyDiamond(mRewardPos, pFlown);
    MMO::MMOModule::Instance()->RewardGet(pIsMore);
    AudioManager::Instance()->PlaySound(AudioClipType::GetCoin, 1.0f);
    WaitForLoad(kLoadDelaySeconds);
}

void ResultPart::WaitForLoad(float pSeconds) {
    // From here on a late ad result or the delayed continue button finds the reward taken. Hiding
    // the buttons below keeps the player from clicking again during the wait.
    mIsTaken = true;
    ORVSDKManager::Instance()->RemoveNative();
    for (auto* button : {mBtnContinueOnly.Get(), mBtnAdCoin.Get(), mBtnContinue.Get()})
        if (button) button->Owner()->SetActive(false);
    engine::Ref<ResultPart> self(this);
    TimerManager::Instance()->Schedule(
        [self] {
            if (self) self->RunContinueWhenCounted();
        },
        pSeconds, 1, false, this);
}

void ResultPart::RunContinueWhenCounted() {
    // The next level's top bar shows the record's count at once: a count-up cut short would jump to it.
    auto counting = [] {
        // A missing manager, top bar or counter is treated as not counting, so the next level
        // still loads without them.
        UIManager* manager = UIManager::Instance();
        PanelTopBar* bar = manager ? manager->GetUI<PanelTopBar>() : nullptr;
        return bar && bar->mDiamondShower && bar->mDiamondShower->IsCounting();
    };
    engine::Ref<ResultPart> self(this);
    auto run = [self] {
        if (self && self->mDelContinue) self->mDelContinue();
    };
    if (!counting()) {
        run();
        return;
    }
    // The coroutine lambda captures nothing and gets both callables as parameters. Parameters are
    // copied into the coroutine's frame, while captures would die with the temporary lambda at the
    // end of this statement, before the wait is over.
    engine::Engine::Get().Routines().Start(
        [](auto pCounting, auto pRun) -> engine::Routine {
            co_await engine::WaitUntil{[pCounting] { return !pCounting(); }};
            pRun();
        }(counting, run),
        this);
}
