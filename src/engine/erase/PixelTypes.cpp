/*
 * Converts between native 32-bit pixel words and separate channels, using shifts for the layout
 * defined by word value and byte copies for the one defined by memory order.
 */
#include "engine/erase/PixelTypes.h"

#include <bit>
#include <cstring>

namespace engine {

int AlphaShift(PixelLayout pLayout) {
    if (pLayout == PixelLayout::Argb8888) return 24;
    // Alpha is the fourth byte in memory, which is the top byte of a little-endian word but the
    // lowest of a big-endian one.
    return std::endian::native == std::endian::little ? 24 : 0;
}

Rgba8 UnpackPixel(uint32_t pWord, PixelLayout pLayout) {
    if (pLayout == PixelLayout::Argb8888)
        return {static_cast<uint8_t>(pWord >> 16), static_cast<uint8_t>(pWord >> 8), static_cast<uint8_t>(pWord),
                static_cast<uint8_t>(pWord >> 24)};
    uint8_t bytes[4];
    std::memcpy(bytes, &pWord, 4);
    return {bytes[0], bytes[1], bytes[2], bytes[3]};
}

uint32_t PackPixel(Rgba8 pColour, PixelLayout pLayout) {
    if (pLayout == PixelLayout::Argb8888)
        return static_cast<uint32_t>(pColour.a) << 24 | static_cast<uint32_t>(pColour.r) << 16 |
               static_cast<uint32_t>(pColour.g) << 8 | pColour.b;
    uint8_t bytes[4] = {pColour.r, pColour.g, pColour.b, pColour.a};
    uint32_t word;
    std::memcpy(&word, bytes, 4);
    return word;
}

} // namespace engine
