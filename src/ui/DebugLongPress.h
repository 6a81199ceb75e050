// Opens the debug console after a 1.5 s press on its object (the level title), in debug builds only.
#pragma once

#include "engine/core/SceneObject.h"
#include "engine/ui/PointerEvents.h"

class DebugLongPress : public engine::Component,
                       public engine::PointerDownHandler,
                       public engine::PointerUpHandler,
                       public engine::PointerExitHandler {
    QB_COMPONENT(DebugLongPress, "DebugLongPress")
public:
    static constexpr float kPressSeconds = 1.5f;

    void OnPointerDown(engine::PointerEventData& pEvent) override;
    void OnPointerUp(engine::PointerEventData&) override { mPressed = false; }
    void OnPointerExit(engine::PointerEventData&) override { mPressed = false; }

protected:
    void Update() override;
    void OnDisable() override { mPressed = false; }

private:
    bool mPressed = false;
    float mHeldSeconds = 0;
};
