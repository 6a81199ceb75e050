// Press animation of a button: pointer down and up trigger the "Pressed" and "Normal" states of its animator.
#pragma once

#include "engine/core/SceneObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/PointerEvents.h"

class UIButtonAni : public engine::Component, public engine::PointerDownHandler, public engine::PointerUpHandler {
    QB_COMPONENT(UIButtonAni, "UIButtonAni")
public:
    static constexpr float kPressedScale = 0.92f;

    // The animator of the object, taken when the widget starts.
    engine::Ref<engine::Animator> anim;

    // The usual press states: "Normal" (scale 1, the default) and "Pressed" (scale 0.92), both easing out with
    // a slight overshoot.
    static void AddPressStates(engine::Animator& pAnimator);

    void OnPointerDown(engine::PointerEventData& pEvent) override;
    void OnPointerUp(engine::PointerEventData& pEvent) override;

protected:
    void Start() override;
};
