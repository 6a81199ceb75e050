/*
 * Builds SDL events for touches, focus, text and keys and queues them through Push, which refuses
 * them while no display is open. Pointer calls first pass through PushFinger, which turns
 * reference points into SDL's normalised finger coordinates. Calls that queue several events stop
 * at the first failure, and the events already queued stay there.
 */
#include "engine/input/InjectedInput.h"

#include <SDL.h>

#include <cstring>

#include "engine/core/Log.h"
#include "engine/render/Display.h"
#include "engine/render/Screen.h"

namespace engine {

namespace {
bool Push(SDL_Event& pEvent) {
    if (!Display::Current()) {
        Log::Error("Injected input needs an open display");
        return false;
    }
    if (SDL_PushEvent(&pEvent) < 0) {
        Log::Error(std::string("Injected input cannot be queued: ") + SDL_GetError());
        return false;
    }
    return true;
}

bool PushFinger(Uint32 pType, Vec2 pReference) {
    Vec2 screen = Screen::ReferenceToScreen(pReference);
    SDL_Event e{};
    e.type = pType;
    e.tfinger.timestamp = SDL_GetTicks();
    e.tfinger.touchId = InjectedInput::kTouchId;
    e.tfinger.fingerId = 0;
    e.tfinger.x = screen.x / static_cast<float>(Screen::Width());
    // SDL's finger y runs from 0 at the top to 1 at the bottom, so the screen's y is flipped: 250
    // on a screen 1000 high becomes 0.75.
    e.tfinger.y = 1.0f - screen.y / static_cast<float>(Screen::Height());
    e.tfinger.pressure = pType == SDL_FINGERUP ? 0.0f : 1.0f;
    return Push(e);
}
} // namespace

bool InjectedInput::PointerDown(Vec2 pReference) { return PushFinger(SDL_FINGERDOWN, pReference); }
bool InjectedInput::PointerMove(Vec2 pReference) { return PushFinger(SDL_FINGERMOTION, pReference); }
bool InjectedInput::PointerUp(Vec2 pReference) { return PushFinger(SDL_FINGERUP, pReference); }

bool InjectedInput::Focus(bool pFocused) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = pFocused ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    return Push(e);
}

bool InjectedInput::Text(const std::string& pText) {
    // SDL carries at most 31 bytes per text event: split between UTF-8 characters.
    size_t start = 0;
    while (start < pText.size()) {
        // One byte stays free for the terminating zero, which the zeroed event already supplies.
        size_t end = std::min(pText.size(), start + SDL_TEXTINPUTEVENT_TEXT_SIZE - 1);
        // A continuation byte (10xxxxxx) at end means the cut falls inside a character, so it
        // moves back to that character's first byte: with a two-byte character at bytes 30 and 31,
        // end goes from 31 to 30.
        while (end > start && end < pText.size() && (static_cast<unsigned char>(pText[end]) & 0xC0) == 0x80)
            --end;
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        std::memcpy(e.text.text, pText.data() + start, end - start);
        if (!Push(e)) return false;
        start = end;
    }
    return true;
}

bool InjectedInput::EndEdit() {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.scancode = SDL_SCANCODE_RETURN;
    e.key.keysym.sym = SDLK_RETURN;
    if (!Push(e)) return false;
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    return Push(e);
}

bool InjectedInput::Key(int pScancode) {
    SDL_Event e{};
    e.key.keysym.scancode = static_cast<SDL_Scancode>(pScancode);
    // The key symbol depends on the current keyboard layout, so SDL derives it from the scancode.
    e.key.keysym.sym = SDL_GetKeyFromScancode(e.key.keysym.scancode);
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    if (!Push(e)) return false;
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    return Push(e);
}

} // namespace engine
