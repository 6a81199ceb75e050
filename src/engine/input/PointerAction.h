// One pointer step in screen pixels: down, move, up or wheel scroll, from the mouse, a finger or injected input.
#pragma once

#include "engine/core/Math.h"

namespace engine {

struct PointerAction {
    enum class Kind { Down, Move, Up, Scroll };
    Kind kind = Kind::Move;
    // Screen pixels, origin bottom-left.
    Vec2 position;
    // -1 for the mouse, the finger number for touches.
    int pointerId = -1;
    // Touch pointers leave (exit every element) when they lift; the mouse keeps hovering.
    bool touch = false;
    // Wheel steps for Scroll (y up).
    Vec2 scroll;
};

} // namespace engine
