// Where a picture's pixels lie in its object's local space: converts local points and sizes to picture pixels.
#pragma once

#include "engine/core/Math.h"

namespace engine {

// A picture of pixelWidth x pixelHeight pixels drawn as a size.x x size.y rectangle in local units, placed so
// that its pivot (0..1 from the bottom-left corner; 0.5, 0.5 = centred) sits at the local origin. Local y
// points up; picture rows go down from the top edge.
struct PictureFrame {
    Vec2 size;
    Vec2 pivot{0.5f, 0.5f};
    int pixelWidth = 0;
    int pixelHeight = 0;

    bool Valid() const { return size.x > 0 && size.y > 0 && pixelWidth > 0 && pixelHeight > 0; }
    // The local rectangle the picture covers.
    Rect LocalRect() const { return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y}; }

    // A local point in picture pixel coordinates (not clipped: points off the picture map outside
    // [0, pixelWidth] x [0, pixelHeight]). An invalid frame maps everything to (0, 0).
    Vec2 LocalToPixel(Vec2 pLocal) const;
    Vec2 PixelToLocal(Vec2 pPixel) const;
    // Picture pixels per local unit along x and y.
    Vec2 PixelsPerUnit() const;
    // A local size (a brush of so many canvas units, say) in picture pixels.
    Vec2 LocalSizeToPixels(Vec2 pLocalSize) const;
};

} // namespace engine
