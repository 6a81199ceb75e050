// Screen facts (size in pixels) and the 1080x1920 portrait reference that canvases and injected input use.
#pragma once

#include "engine/core/Math.h"

namespace engine {

// Coordinate conventions of the platform layer:
// - Screen points are pixels with the origin at the bottom-left corner and y pointing up.
// - Reference points are canvas units with the origin at the top-left corner and y pointing down. The 1080x1920
//   reference fits the screen whole: on a 9:16 screen or a wider one a unit is Height() / 1920 pixels (y spans
//   0..1920, x spans 0..ReferenceWidth(), more than 1080 when wider); on a narrower one a unit is Width() / 1080
//   pixels (x spans 0..1080, y spans 0..ReferenceHeight(), more than 1920). Injected input and input scripts use
//   reference points.
class Screen {
public:
    static constexpr float kReferenceWidth = 1080.0f;
    static constexpr float kReferenceHeight = 1920.0f;

    // 1080x1920 until a display sets the size.
    static int Width();
    static int Height();
    // Called by the display when it opens and when the window is resized.
    static void SetSize(int pWidth, int pHeight);

    // Pixels per canvas unit of a canvas that fits the reference whole (keeps 1080 units of width on screens
    // narrower than 9:16, 1920 units of height on the others).
    static float CanvasScale();
    // Size of the screen in canvas units: at least 1080 wide and 1920 high, one of them exactly.
    static float ReferenceWidth() { return static_cast<float>(Width()) / CanvasScale(); }
    static float ReferenceHeight() { return static_cast<float>(Height()) / CanvasScale(); }

    static Vec2 ReferenceToScreen(Vec2 pReference);
    static Vec2 ScreenToReference(Vec2 pScreen);
};

} // namespace engine
