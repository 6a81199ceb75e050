/*
 * Classifies blocks of 32-bit pixels by their top byte, the alpha: each row is folded with OR and
 * AND, and the result is tested between rows so that a decided answer ends the scan.
 */
#include "engine/render/TileMeasure.h"

#include "engine/render/DrawTarget.h"

namespace engine {

namespace {
// The pitch counts bytes, not pixels, so the offset is applied to a byte pointer.
const uint32_t* RowAt(const uint32_t* pPixels, int pPitchBytes, int pY) {
    return reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(pPixels) +
                                             static_cast<ptrdiff_t>(pY) * pPitchBytes);
}
} // namespace

uint8_t MeasureTile(const uint32_t* pPixels, int pPitchBytes, int pX0, int pY0, int pX1, int pY1) {
    // The alphas OR-ed (any visible) and AND-ed (all opaque), a row at a time without branches.
    uint32_t ored = 0, anded = 0xFFFFFFFFu;
    // Goes on while opaque or empty is still possible. Alphas 255 and 0 give OR 255 and AND 0,
    // which settles kMixed.
    for (int y = pY0; y < pY1 && (anded >> 24 == 0xFF || ored >> 24 == 0); ++y) {
        const uint32_t* line = RowAt(pPixels, pPitchBytes, y);
        uint32_t rowOr = 0, rowAnd = 0xFFFFFFFFu;
        for (int x = pX0; x < pX1; ++x)
            rowOr |= line[x], rowAnd &= line[x];
        ored |= rowOr, anded &= rowAnd;
    }
    if (anded >> 24 == 0xFF) return TileOccupancy::kOpaque;
    return ored >> 24 != 0 ? TileOccupancy::kMixed : TileOccupancy::kEmpty;
}

bool AllOpaque(const uint32_t* pPixels, int pPitchBytes, int pX, int pY, int pWidth, int pHeight) {
    // With no rows or no columns nothing fails the test, so the result is true.
    for (int y = pY; y < pY + pHeight; ++y) {
        const uint32_t* row = RowAt(pPixels, pPitchBytes, y);
        uint32_t anded = 0xFFFFFFFFu; // a row at a time without branches
        for (int x = pX; x < pX + pWidth; ++x)
            anded &= row[x];
        if (anded >> 24 != 0xFF) return false;
    }
    return true;
}

} // namespace engine
