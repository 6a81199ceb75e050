/*
 * Forwards pointer presses to the animator on the same object, using the trigger names that
 * AddPressStates gives to its states.
 */
#include "ui/widgets/UIButtonAni.h"

#include "engine/core/Log.h"

void UIButtonAni::AddPressStates(engine::Animator& pAnimator) {
    pAnimator.AddScaleState("Normal", 1.0f, 0.2f, engine::Ease::OutBack);
    pAnimator.AddScaleState("Pressed", kPressedScale, 0.12f, engine::Ease::OutBack);
    pAnimator.SetDefaultState("Normal");
}

void UIButtonAni::Start() {
    anim = Owner()->GetComponent<engine::Animator>();
    // Reported once here; the pointer handlers then ignore presses.
    if (!anim) engine::Log::Error("UIButtonAni on " + Owner()->Name() + " has no Animator");
}

void UIButtonAni::OnPointerDown(engine::PointerEventData&) {
    // The name has to match the state added above, as does "Normal" on release.
    if (auto* animator = anim.Get()) animator->SetTrigger("Pressed");
}

void UIButtonAni::OnPointerUp(engine::PointerEventData&) {
    if (auto* animator = anim.Get()) animator->SetTrigger("Normal");
}
