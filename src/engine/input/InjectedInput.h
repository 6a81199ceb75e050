// Input made by code (tests, input scripts): pushed into SDL's event queue, so it takes the path of real events.
#pragma once

#include <string>

#include "engine/core/Math.h"

namespace engine {

// Pointer positions are reference points (canvas units from the top-left corner, y down; see Screen). The
// pointer acts as a touch (finger 0): it exists from down to up and leaves every element when it lifts.
// Events are handled at the display's next event pump (the start of the next frame). Each call returns false,
// with an error logged, when SDL's event queue is not running (no display open).
class InjectedInput {
public:
    static bool PointerDown(Vec2 pReference);
    static bool PointerMove(Vec2 pReference);
    static bool PointerUp(Vec2 pReference);
    // Application focus lost (false) or gained (true), as the window reports it.
    static bool Focus(bool pFocused);
    // Typed text for the focused text input, and the end of its editing (Return).
    static bool Text(const std::string& pText);
    static bool EndEdit();
    // A key pressed and released (an SDL scancode, SDL_SCANCODE_F12 for example).
    static bool Key(int pScancode);

    // The touch device id that injected fingers carry.
    static constexpr long long kTouchId = 0x51B0;
};

} // namespace engine
