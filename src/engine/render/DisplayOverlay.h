// Something drawn over every finished frame that may take input before the game does (the debug console).
#pragma once

#include "engine/input/PointerAction.h"

struct SDL_Renderer;
typedef union SDL_Event SDL_Event;

namespace engine {

// One overlay per process, shared by every display that opens (Display::SetOverlay).
class DisplayOverlay {
public:
    virtual ~DisplayOverlay() = default;
    // A keyboard, text or window event before the game sees it; true when the overlay took it.
    virtual bool HandleEvent(const SDL_Event& pEvent) = 0;
    // A pointer step (screen pixels, origin bottom-left) before the game sees it; true when the overlay took it.
    virtual bool HandlePointer(const PointerAction& pAction) = 0;
    // Whether Draw would draw anything now (a frame drawn over cannot be built on by the next one).
    virtual bool Showing() const { return true; }
    // Draws over the frame just drawn, at the end of the render step.
    virtual void Draw(SDL_Renderer* pRenderer, int pWidth, int pHeight) = 0;
    // The renderer is about to be destroyed (resize, display closing): drop everything made with it.
    virtual void ReleaseRenderer() = 0;
};

} // namespace engine
