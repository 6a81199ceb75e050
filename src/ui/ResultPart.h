// The level result: the payout, and from level 4 on the multiplier roller with the rewarded-ad offer.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/AlphaGroup.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/MultipleRoller.h"

class ResultPart : public engine::Component {
    QB_COMPONENT(ResultPart, "ResultPart")
public:
    static constexpr float kWheelVolume = 0.6f;
    static constexpr float kContinueDelaySeconds = 1.5f;
    static constexpr float kLoadDelaySeconds = 1.5f;
    // The block fades in and rises this far into place when it is shown.
    static constexpr float kEntranceSeconds = 0.3f;
    static constexpr float kEntranceRise = 160;
    // The rays behind the payout keep turning while the block is shown, in steps too small to see: the turned
    // picture is then drawn again unchanged between steps.
    static constexpr float kRaysDegreesPerSecond = 6;
    static constexpr float kRaysStepDegrees = 0.5f;

    engine::Ref<engine::Text> mTxtDiamond;
    engine::Ref<engine::Button> mBtnContinueOnly;
    // Holds the roller, the ad button and the roller's continue button.
    engine::Ref<engine::SceneObject> mBtnNormalGroup;
    engine::Ref<engine::Button> mBtnAdCoin;
    engine::Ref<engine::Button> mBtnContinue;
    engine::Ref<engine::SceneObject> mGobDiamond;
    engine::Ref<engine::SceneObject> mGobRobux;
    engine::Ref<MultipleRoller> mRoller;
    // The dimmed backdrop stays in place while the rest of the block rises in; the group fades them in together.
    engine::Ref<engine::SceneObject> mGobDim;
    engine::Ref<engine::AlphaGroup> mCvsResult;
    engine::Ref<engine::SceneObject> mTsfRays;
    std::function<void()> mDelContinue;
    engine::Vec3 mRewardPos;
    int mBaseDiamond = 0;
    bool mShowRoller = false;
    float mMultiple = 1;
    engine::Ref<engine::AudioSource> mWheelAS;
    // Set once a button took the reward; the buttons stay hidden from then on.
    bool mIsTaken = false;
    // The block's parts that rise in, with their resting anchored positions.
    std::vector<std::pair<engine::Ref<engine::RectTransform>, engine::Vec2>> mEntranceParts;
    float mEntranceLeft = 0;
    float mRaysAngle = 0;

    // The base payout was already added to the player's diamonds; the roller offers more for an ad.
    void Init(int pBaseDiamond, bool pShowRoller, engine::Vec3 pRewardPos, std::function<void()> pDelContinue);
    void SetMultiple(float pMultiple);
    // Renders ahead, one a frame, the payout labels the result shows for pLikelyBase (the base and, with the
    // roller, each multiple of it), so that neither its first frame nor the roller renders them.
    void PrepareLabelsAhead(int pLikelyBase, bool pWithRoller);
    void OnClickAdCoin();
    void OnClickContinue();
    void WaitForLoad(float pSeconds);
    // Where the won diamonds fly from: the payout's currency icon in its resting place.
    engine::Vec3 PayoutWorldPosition();
    bool IsEntering() const { return mEntranceLeft > 0; }

    void Reflect(engine::FieldVisitor& pVisitor) override;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void StartEntrance();
    void PlaceEntrance(float pProgress);
    void SettleEntrance();
    void RunContinueWhenCounted();
    void DelayShowContinue(engine::SceneObject* pButton);
    void StopWheelSound();
    void OnAdCoinSuccess();
    void OnAdCoinFailed();
    void Pay(int pFlown, bool pIsMore);
};
