/*
 * Times a press in unscaled seconds, so a paused game still counts, and opens the debug console
 * once the press has lasted long enough.
 */
#include "ui/DebugLongPress.h"

#include "engine/core/Time.h"
#include "engine/debug/DebugConsole.h"
#include "foundation/GameConfig.h"

void DebugLongPress::OnPointerDown(engine::PointerEventData&) {
    const GameConfig* config = GameConfig::Instance();
    mPressed = config && config->IsDebug && engine::DebugConsole::IsStarted();
    mHeldSeconds = 0;
}

void DebugLongPress::Update() {
    if (!mPressed) return;
    mHeldSeconds += engine::Time::UnscaledDeltaTime();
    if (mHeldSeconds < kPressSeconds) return;
    // Cleared before opening, so one press opens the console once.
    mPressed = false;
    engine::DebugConsole::Open();
}
