#include "ui/ResultPart.h"

#include "foundation/AudioManager.h"
#include "foundation/PlayerData.h"
#include "foundation/TimerManager.h"
#include "monetisation/AdsUtils.h"
#include "monetisation/ORVSDKManager.h"
#include "reward/MMOModule.h"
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
}

void ResultPart::Awake() {
    engine::Ref<ResultPart> self(this);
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
        StopWheelSound();
        mWheelAS = AudioManager::Instance()->PlaySoundLoop(AudioClipType::PrizeWheel, kWheelVolume);
        if (auto* roller = mRoller.Get()) roller->IsRolling = true;
        if (auto* button = mBtnContinue.Get()) DelayShowContinue(button->Owner());
    }
    if (auto* button = mBtnContinueOnly.Get()) button->Owner()->SetActive(!pShowRoller);
    if (auto* group = mBtnNormalGroup.Get()) group->SetActive(pShowRoller);
    bool accessible = MMO::MMOModule::Instance()->IsAccessible();
    if (auto* diamond = mGobDiamond.Get()) diamond->SetActive(!accessible);
    if (auto* robux = mGobRobux.Get()) robux->SetActive(accessible);
}

void ResultPart::DelayShowContinue(engine::SceneObject* pButton) {
    // Hidden now and shown later, unless the reward was taken meanwhile (an ad that completed within the
    // delay): a continue button shown again then would pay and load the next level a second time.
    pButton->SetActive(false);
    engine::Ref<ResultPart> self(this);
    engine::Ref<engine::SceneObject> button(pButton);
    TimerManager::Instance()->Schedule(
        [self, button] {
            if (self && button && !self->mIsTaken) button->SetActive(true);
        },
        kContinueDelaySeconds, 1, false, pButton);
}

void ResultPart::SetMultiple(float pMultiple) {
    mMultiple = pMultiple;
    if (auto* label = mTxtDiamond.Get())
        label->SetText("+" + std::to_string(static_cast<int>(static_cast<float>(mBaseDiamond) * pMultiple)));
}

void ResultPart::StopWheelSound() {
    engine::AudioSource* wheel = mWheelAS.Get();
    if (wheel && AudioManager::HasInstance()) AudioManager::Instance()->StopSoundLoop(wheel);
    mWheelAS.Reset();
}

void ResultPart::OnClickAdCoin() {
    if (mShowRoller) {
        StopWheelSound();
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

void ResultPart::OnAdCoinSuccess() {
    // A late or repeated reward after the payout was taken pays nothing more.
    if (mIsTaken) return;
    // The base itself was added by the game screen before the result showed.
    int extra = static_cast<int>(static_cast<float>(mBaseDiamond) * (mMultiple - 1));
    PlayerData* player = PlayerData::Instance();
    player->SetDiamond(player->Diamond() + extra);
    Pay(static_cast<int>(static_cast<float>(mBaseDiamond) * mMultiple), true);
}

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
    mIsTaken = true;
    ORVSDKManager::Instance()->RemoveNative();
    for (auto* button : {mBtnContinueOnly.Get(), mBtnAdCoin.Get(), mBtnContinue.Get()})
        if (button) button->Owner()->SetActive(false);
    engine::Ref<ResultPart> self(this);
    TimerManager::Instance()->Schedule(
        [self] {
            if (self && self->mDelContinue) self->mDelContinue();
        },
        pSeconds, 1, false, this);
}
