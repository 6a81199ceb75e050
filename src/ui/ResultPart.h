// The level result: the payout, and from level 4 on the multiplier roller with the rewarded-ad offer.
#pragma once

#include <functional>

#include "engine/audio/AudioSource.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/MultipleRoller.h"

class ResultPart : public engine::Component {
    QB_COMPONENT(ResultPart, "ResultPart")
public:
    static constexpr float kWheelVolume = 0.6f;
    static constexpr float kContinueDelaySeconds = 1.5f;
    static constexpr float kLoadDelaySeconds = 1.5f;

    engine::Ref<engine::Text> mTxtDiamond;
    engine::Ref<engine::Button> mBtnContinueOnly;
    // Holds the roller, the ad button and the roller's continue button.
    engine::Ref<engine::SceneObject> mBtnNormalGroup;
    engine::Ref<engine::Button> mBtnAdCoin;
    engine::Ref<engine::Button> mBtnContinue;
    engine::Ref<engine::SceneObject> mGobDiamond;
    engine::Ref<engine::SceneObject> mGobRobux;
    engine::Ref<MultipleRoller> mRoller;
    std::function<void()> mDelContinue;
    engine::Vec3 mRewardPos;
    int mBaseDiamond = 0;
    bool mShowRoller = false;
    float mMultiple = 1;
    engine::Ref<engine::AudioSource> mWheelAS;
    // Set once a button took the reward; the buttons stay hidden from then on.
    bool mIsTaken = false;

    // The base payout was already added to the player's diamonds; the roller offers more for an ad.
    void Init(int pBaseDiamond, bool pShowRoller, engine::Vec3 pRewardPos, std::function<void()> pDelContinue);
    void SetMultiple(float pMultiple);
    void OnClickAdCoin();
    void OnClickContinue();
    void WaitForLoad(float pSeconds);

    void Reflect(engine::FieldVisitor& pVisitor) override;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void DelayShowContinue(engine::SceneObject* pButton);
    void StopWheelSound();
    void OnAdCoinSuccess();
    void OnAdCoinFailed();
    void Pay(int pFlown, bool pIsMore);
};
