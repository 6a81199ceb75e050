/*
 * Holds the screen size in pixels and maps points between it and the canvas reference, turning y
 * upside down on the way.
 */
#include "engine/render/Screen.h"

#include <algorithm>

namespace engine {

namespace {
int gWidth = 1080;
int gHeight = 1920;
} // namespace

int Screen::Width() { return gWidth; }
int Screen::Height() { return gHeight; }

void Screen::SetSize(int pWidth, int pHeight) {
    if (pWidth <= 0 || pHeight <= 0) return;
    gWidth = pWidth;
    gHeight = pHeight;
}

float Screen::CanvasScale() {
    // The smaller ratio wins, so neither side overflows: 1080x2400 gives min(1, 1.25) = 1.
    return std::min(static_cast<float>(gWidth) / kReferenceWidth, static_cast<float>(gHeight) / kReferenceHeight);
}

Vec2 Screen::ReferenceToScreen(Vec2 pReference) {
    float s = CanvasScale();
    return {pReference.x * s, static_cast<float>(gHeight) - pReference.y * s};
}

Vec2 Screen::ScreenToReference(Vec2 pScreen) {
    float s = CanvasScale();
    return {pScreen.x / s, (static_cast<float>(gHeight) - pScreen.y) / s};
}

} // namespace engine
