/*
 * Maps points and sizes between local units and picture pixels by way of fractions of the picture,
 * with each division guarded by Valid().
 */
#include "engine/erase/PictureFrame.h"

namespace engine {

Vec2 PictureFrame::PixelsPerUnit() const {
    if (!Valid()) return {};
    return {pixelWidth / size.x, pixelHeight / size.y};
}

Vec2 PictureFrame::LocalToPixel(Vec2 pLocal) const {
    if (!Valid()) return {};
    float u = pLocal.x / size.x + pivot.x;
    float v = pLocal.y / size.y + pivot.y;
    // With size 2 x 2, a centred pivot and 100 x 100 pixels, local (0, 1) gives v = 1 and so pixel
    // (50, 0), on the top edge.
    return {u * pixelWidth, (1.0f - v) * pixelHeight};
}

Vec2 PictureFrame::PixelToLocal(Vec2 pPixel) const {
    if (!Valid()) return {};
    float u = pPixel.x / pixelWidth;
    float v = 1.0f - pPixel.y / pixelHeight;
    return {(u - pivot.x) * size.x, (v - pivot.y) * size.y};
}

Vec2 PictureFrame::LocalSizeToPixels(Vec2 pLocalSize) const {
    Vec2 perUnit = PixelsPerUnit();
    return {pLocalSize.x * perUnit.x, pLocalSize.y * perUnit.y};
}

} // namespace engine
