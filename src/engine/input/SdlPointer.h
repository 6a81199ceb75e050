// Turns SDL mouse and finger events into actions of the single pointer.
#pragma once

#include <optional>

#include <SDL.h>

#include "engine/input/PointerAction.h"

namespace engine {

// The first finger down owns the pointer until it lifts; other fingers, and the mouse while a finger is down (and
// the mouse events SDL makes up from touches), are ignored. Mouse positions are window pixels; finger positions
// are fractions of the window. The left button is the pointer; the wheel scrolls.
class SdlPointer {
public:
    std::optional<PointerAction> Translate(const SDL_Event& pEvent, int pScreenWidth, int pScreenHeight);
    void Reset() { *this = SdlPointer{}; }

private:
    bool mFingerDown = false;
    SDL_TouchID mTouch = 0;
    SDL_FingerID mFinger = 0;
    bool mMouseDown = false;
    Vec2 mMousePosition;
};

} // namespace engine
