/*
 * Lowers the spinner's z angle each frame: 90 degrees per second over 0.1 s turns it by 9.
 */
#include "ui/PanelLoading.h"

#include "engine/core/Time.h"

void PanelLoading::Update() {
    if (auto* spinner = mTsfLoading.Get())
        spinner->transform().localEulerAngles.z -= mRotateSpeed * engine::Time::UnscaledDeltaTime();
}
