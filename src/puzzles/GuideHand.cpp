#include "puzzles/GuideHand.h"

#include "engine/tween/TransformTweens.h"

void GuideHand::OnEnable() {
    engine::SceneObject* hand = Owner();
    engine::Tween::KillTweensOf(hand);
    hand->transform().localPosition = mRest - mSwing;
    engine::TweenLocalMove(hand, mRest + mSwing, mPeriod / 2)
        ->SetEase(engine::Ease::InOutSine)
        ->SetLoops(-1, engine::LoopType::Yoyo);
}

void GuideHand::OnDisable() {
    engine::Tween::KillTweensOf(Owner());
    Owner()->transform().localPosition = mRest;
}
