// Polled pointer state of the current frame (mouse and touch as one pointer), for code that reads input directly.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/input/PointerAction.h"

namespace engine {

// One step of the pointer within a frame, in the order the steps arrived.
struct PointerSample {
    // Down, Move or Up.
    PointerAction::Kind kind = PointerAction::Kind::Move;
    // Screen pixels (origin bottom-left).
    Vec2 position;
    // The pointer is down at this sample: the press, every move while held, and the lift.
    bool pressed = false;
};

// Fed by the display each frame; the "down" and "up" flags last for the frame in which they happened (a press and
// release in one frame sets both).
class Input {
public:
    // The pointer is held down.
    static bool GetPointer();
    static bool GetPointerDown();
    static bool GetPointerUp();
    // Screen pixels (origin bottom-left): the last known pointer position.
    static Vec2 PointerPosition();
    // 1 while a finger (or injected pointer) is down, else 0.
    static int TouchCount();
    // Mouse-style names: button 0 is the pointer; other buttons are never down.
    static bool GetMouseButton(int pButton) { return pButton == 0 && GetPointer(); }
    static bool GetMouseButtonDown(int pButton) { return pButton == 0 && GetPointerDown(); }
    static bool GetMouseButtonUp(int pButton) { return pButton == 0 && GetPointerUp(); }
    // Every step of the pointer in this frame, in order (press, moves, lift, hovering moves of the mouse); the
    // position polled above is the last one's. Steps of other fingers and wheel scrolls are not in the list.
    static const std::vector<PointerSample>& FrameSamples();

    // Called by the display.
    static void BeginFrame();
    static void Apply(const PointerAction& pAction);
    static void Reset();
};

} // namespace engine
