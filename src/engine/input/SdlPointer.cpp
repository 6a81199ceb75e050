/*
 * Filters SDL events down to a consistent press, move and lift sequence for one pointer, and
 * converts their positions to pixels with the origin at the bottom-left. Translate remembers what
 * is down between calls, so events must be fed in the order they arrive; nullopt means the event
 * adds no step. Whichever of mouse and finger is down first blocks the other's press.
 */
#include "engine/input/SdlPointer.h"

namespace engine {

std::optional<PointerAction> SdlPointer::Translate(const SDL_Event& e, int w, int h) {
    auto fromWindow = [&](int x, int y) {
        // The half pixel aims at the pixel's centre: with h = 1920, window row 0 becomes 1919.5
        // and row 1919 becomes 0.5.
        return Vec2{static_cast<float>(x) + 0.5f, static_cast<float>(h) - static_cast<float>(y) - 0.5f};
    };
    auto fromFinger = [&](float x, float y) {
        return Vec2{x * static_cast<float>(w), (1.0f - y) * static_cast<float>(h)};
    };
    PointerAction action;
    switch (e.type) {
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID || mFingerDown) return std::nullopt;
        action.kind = PointerAction::Kind::Move;
        action.position = mMousePosition = fromWindow(e.motion.x, e.motion.y);
        return action;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID || mFingerDown || e.button.button != SDL_BUTTON_LEFT)
            return std::nullopt;
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        // Drops a press while pressed and a lift without a press, so mouse downs and ups
        // alternate.
        if (down == mMouseDown) return std::nullopt;
        mMouseDown = down;
        action.kind = down ? PointerAction::Kind::Down : PointerAction::Kind::Up;
        action.position = mMousePosition = fromWindow(e.button.x, e.button.y);
        return action;
    }
    case SDL_MOUSEWHEEL:
        if (e.wheel.which == SDL_TOUCH_MOUSEID) return std::nullopt;
        action.kind = PointerAction::Kind::Scroll;
        action.position = mMousePosition;
        action.scroll = {e.wheel.preciseX, e.wheel.preciseY};
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) action.scroll = action.scroll * -1.0f;
        return action;
    case SDL_FINGERDOWN:
        if (mFingerDown || mMouseDown) return std::nullopt;
        mFingerDown = true;
        mTouch = e.tfinger.touchId;
        mFinger = e.tfinger.fingerId;
        action.kind = PointerAction::Kind::Down;
        break;
    case SDL_FINGERMOTION:
        if (!mFingerDown || e.tfinger.touchId != mTouch || e.tfinger.fingerId != mFinger) return std::nullopt;
        action.kind = PointerAction::Kind::Move;
        break;
    case SDL_FINGERUP:
        if (!mFingerDown || e.tfinger.touchId != mTouch || e.tfinger.fingerId != mFinger) return std::nullopt;
        mFingerDown = false;
        action.kind = PointerAction::Kind::Up;
        break;
    default:
        return std::nullopt;
    }
    // Reached by the finger cases alone; the mouse cases have returned with the default pointer id
    // of -1 and no touch.
    action.position = fromFinger(e.tfinger.x, e.tfinger.y);
    action.pointerId = 0;
    action.touch = true;
    return action;
}

} // namespace engine
