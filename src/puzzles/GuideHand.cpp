/*
 * Swings its object around the rest position while enabled and fades its sprite in. OnEnable
 * starts both tweens from fixed values, and OnDisable kills them and restores position and alpha,
 * so no showing inherits a half-finished state. Awake must have stored mRest first.
 */
#include "puzzles/GuideHand.h"

#include "engine/render/SpriteRenderer.h"
#include "engine/tween/TransformTweens.h"

void GuideHand::OnEnable() {
    engine::SceneObject* hand = Owner();
    engine::Tween::KillTweensOf(hand);
    hand->transform().localPosition = mRest - mSwing;
    // One way takes half the period: by default the hand crosses 2.4 units in x in 0.6 s, and Yoyo
    // brings it back.
    engine::TweenLocalMove(hand, mRest + mSwing, mPeriod / 2)
        ->SetEase(engine::Ease::InOutSine)
        ->SetLoops(-1, engine::LoopType::Yoyo);
    if (auto* sprite = hand->GetComponent<engine::SpriteRenderer>()) {
        engine::Tween::KillTweensOf(sprite);
        sprite->SetAlpha(0);
        engine::Tween::To<float>([sprite] { return sprite->Alpha(); }, [sprite](float a) { sprite->SetAlpha(a); }, 1.0f,
                                 kFadeInSeconds, sprite);
    }
}

void GuideHand::OnDisable() {
    engine::Tween::KillTweensOf(Owner());
    Owner()->transform().localPosition = mRest;
    if (auto* sprite = Owner()->GetComponent<engine::SpriteRenderer>()) {
        engine::Tween::KillTweensOf(sprite);
        sprite->SetAlpha(1);
    }
}
