// Views of 32-bit picture pixels and rectangle helpers, shared by the erase mask and its brush.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/render/DrawTarget.h" // PixelRect

namespace engine {

// Memory layout of a 32-bit pixel.
enum class PixelLayout {
    Rgba32,   // bytes R, G, B, A in memory order (SDL_PIXELFORMAT_RGBA32)
    Argb8888, // native 32-bit words 0xAARRGGBB (SDL_PIXELFORMAT_ARGB8888)
};

// Bit position of the alpha byte inside a native 32-bit word of the layout.
int AlphaShift(PixelLayout pLayout);

struct Rgba8 {
    uint8_t r = 0, g = 0, b = 0, a = 0;
    constexpr bool operator==(const Rgba8&) const = default;
};
Rgba8 UnpackPixel(uint32_t pWord, PixelLayout pLayout);
uint32_t PackPixel(Rgba8 pColour, PixelLayout pLayout);

// Smallest rectangle holding both; an empty side is ignored.
constexpr PixelRect UnitedRect(const PixelRect& pA, const PixelRect& pB) {
    if (pB.w <= 0 || pB.h <= 0) return pA;
    if (pA.w <= 0 || pA.h <= 0) return pB;
    int left = std::min(pA.x, pB.x), top = std::min(pA.y, pB.y);
    return {left, top, std::max(pA.x + pA.w, pB.x + pB.w) - left, std::max(pA.y + pA.h, pB.y + pB.h) - top};
}

// Read-only view of 32-bit pixels owned by someone else; pitch is the distance between rows in bytes.
struct PixelView {
    const void* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitchBytes = 0; // 0: tightly packed (width * 4)
    PixelLayout layout = PixelLayout::Rgba32;

    int Pitch() const { return pitchBytes > 0 ? pitchBytes : width * 4; }
    bool Valid() const { return pixels != nullptr && width > 0 && height > 0 && Pitch() >= width * 4; }
    uint32_t At(int pX, int pY) const {
        uint32_t word;
        std::memcpy(&word, static_cast<const uint8_t*>(pixels) + static_cast<size_t>(pY) * Pitch() + pX * 4, 4);
        return word;
    }
    uint8_t AlphaAt(int pX, int pY) const { return static_cast<uint8_t>(At(pX, pY) >> AlphaShift(layout)); }
};

} // namespace engine
