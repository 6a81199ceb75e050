// A currency counter: the number, a change pop-up, and coins that burst from a world point into its icon while
// the number counts up to the new total.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

class ResShower : public engine::Component {
    QB_COMPONENT(ResShower, "ResShower")
public:
    static constexpr int BILLION = 1000000000;
    static constexpr int MILLION = 1000000;
    static constexpr int THOUSAND = 1000;
    // Seconds between two coins' flights and between two steps of the count-up.
    static constexpr float kStepSeconds = 0.02f;
    static constexpr float kBurstSeconds = 0.3f;
    static constexpr float kFlightSeconds = 0.5f;
    static constexpr float kCountDelaySeconds = 1.0f;

    std::function<void()> DelResRefresh;
    engine::Ref<engine::SceneObject> mTplCurrency;
    engine::Ref<engine::RectTransform> mRctBg;
    engine::Ref<engine::RectTransform> mRctCurrencyIcon;
    engine::Ref<engine::Text> mTxtCurrency;
    engine::Ref<engine::Text> mTxtCurrencyChange;
    engine::Color mAddColor{0, 1, 0, 1};
    engine::Color mReduceColor{1, 0, 0, 1};
    // When false the background follows the number's width.
    bool mFixLength = true;
    bool mUseShort = false;
    engine::SequencePtr mPopTweenSequence;
    engine::SequencePtr mFadeTweenSequence;
    engine::Ref<engine::Camera> mMainCam;
    engine::Ref<engine::Camera> mUICam;
    int mCurrentNum = 0;
    int mFinalCount = 0;
    engine::Vec2 mChangeOriginalPos;

    // Either camera may be none (world points are then taken as screen points; the canvas as an overlay).
    void Init(engine::Camera* pMainCam, engine::Camera* pUICam);
    void RefreshRes(int pCount);
    // pFlyCount coins fly from the world point, the pop-up shows pCoinCount, and the number counts up in
    // pFlyCount steps that end exactly on pFinalCount.
    void FlyRes(engine::Vec3 pWorldPos, int pFlyCount, int pCoinCount, int pFinalCount);
    void FlyOneCoin(engine::Vec3 pWorldPos, float pDelay);
    void AddCoins(int pCount);
    // "+n" in the add colour for a gain; zero or a loss in the reduce colour.
    void PopResChange(int pCount);
    void ShowNotEnoughCoin();
    void PunchIcon(engine::RectTransform* pRect);

    int CurrentNum() const { return mCurrentNum; }
    // A count-up started by FlyRes has not reached its final count yet.
    bool IsCounting() const;

    // The world point as a local point of the rectangle; (0, 0) when it cannot be converted.
    static engine::Vec2 GetLocalPosInRect(engine::Vec3 pWorldPos, engine::RectTransform* pRect,
                                          const engine::Camera* pMainCam, const engine::Camera* pUICam);
    // 10000 and above as "12K" or "12.5K", likewise M and B; below 10000 the plain number.
    static std::string NumForShort(int pNum);

    void Reflect(engine::FieldVisitor& pVisitor) override;

private:
    engine::Routine CountUp(int pFlyCount, int pCoinCount);
    engine::RoutineId mCountUp = 0;
};
