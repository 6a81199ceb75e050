// Screen facts (size in pixels) and the 1080x1920 portrait reference that canvases and injected input use.
#pragma once

#include "engine/core/Math.h"

namespace engine {

// Coordinate conventions of the platform layer:
// - Screen points are pixels with the origin at the bottom-left corner and y pointing up.
// - Reference points are canvas units with the origin at the top-left corner and y pointing down; one unit is
//   Height() / 1920 pixels, so y spans 0..1920 and x spans 0..ReferenceWidth() (1080 on a 9:16 screen, more on a
//   wider one). Injected input and input scripts use reference points.
class Screen {
public:
    static constexpr float kReferenceWidth = 1080.0f;
    static constexpr float kReferenceHeight = 1920.0f;

    // 1080x1920 until a display sets the size.
    static int Width();
    static int Height();
    // Called by the display when it opens and when the window is resized.
    static void SetSize(int pWidth, int pHeight);

    // Pixels per canvas unit of a canvas that matches the reference height.
    static float CanvasScale() { return static_cast<float>(Height()) / kReferenceHeight; }
    // Width of the screen in canvas units (1080 at 9:16).
    static float ReferenceWidth() { return static_cast<float>(Width()) / CanvasScale(); }

    static Vec2 ReferenceToScreen(Vec2 pReference);
    static Vec2 ScreenToReference(Vec2 pScreen);
};

} // namespace engine
