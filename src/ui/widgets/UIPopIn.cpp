/*
 * Restarts a scale tween whenever the object is enabled, ending any earlier one first.
 */
#include "ui/widgets/UIPopIn.h"

#include "engine/tween/TransformTweens.h"

void UIPopIn::OnEnable() {
    engine::SceneObject* object = Owner();
    engine::Tween::KillTweensOf(object);
    object->transform().localScale = {mStartScale, mStartScale, 1};
    engine::TweenScale(object, 1.0f, mDuration)->SetEase(engine::Ease::OutBack);
}

void UIPopIn::OnDisable() {
    engine::Tween::KillTweensOf(Owner());
    // Restores full size in case the object is hidden before the pop has finished.
    Owner()->transform().localScale = {1, 1, 1};
}
