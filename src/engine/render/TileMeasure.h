// What the alpha of ARGB8888 pixels holds, tile by tile (TileOccupancy's kinds) or over a rectangle.
#pragma once

#include <cstdint>

namespace engine {

// TileOccupancy::kEmpty, kMixed or kOpaque for the pixels over [pX0, pX1) x [pY0, pY1), rows pPitchBytes apart.
uint8_t MeasureTile(const uint32_t* pPixels, int pPitchBytes, int pX0, int pY0, int pX1, int pY1);
// Whether every pixel of the rectangle has alpha 255.
bool AllOpaque(const uint32_t* pPixels, int pPitchBytes, int pX, int pY, int pWidth, int pHeight);

} // namespace engine
