// Test pictures for the erase mask (opaque, transparent border, holes) and brute-force references.
#pragma once

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/erase/EraseMask.h"

namespace erasetest {

struct Picture {
    std::string name;
    int width = 0;
    int height = 0;
    engine::PixelLayout layout = engine::PixelLayout::Rgba32;
    std::vector<uint32_t> pixels;

    engine::PixelView View() const { return {pixels.data(), width, height, 0, layout}; }
    uint8_t Alpha(int pX, int pY) const { return engine::UnpackPixel(pixels[pY * width + pX], layout).a; }
};

// A colour that differs from pixel to pixel, so a copy from the wrong place shows.
inline engine::Rgba8 Colour(int pX, int pY, uint8_t pAlpha) {
    return {static_cast<uint8_t>(pX * 7 + 3), static_cast<uint8_t>(pY * 5 + 11), static_cast<uint8_t>(pX ^ pY), pAlpha};
}

template <class AlphaAt>
Picture MakePicture(std::string pName, int pWidth, int pHeight, engine::PixelLayout pLayout, AlphaAt pAlphaAt) {
    Picture picture{std::move(pName), pWidth, pHeight, pLayout, {}};
    picture.pixels.resize(static_cast<size_t>(pWidth) * pHeight);
    for (int y = 0; y < pHeight; ++y)
        for (int x = 0; x < pWidth; ++x)
            picture.pixels[y * pWidth + x] = engine::PackPixel(Colour(x, y, pAlphaAt(x, y)), pLayout);
    return picture;
}

inline Picture Opaque(int pWidth = 96, int pHeight = 64, engine::PixelLayout pLayout = engine::PixelLayout::Rgba32) {
    return MakePicture("opaque", pWidth, pHeight, pLayout, [](int, int) { return uint8_t{255}; });
}

// Transparent 10-pixel border, then a ring of alpha just below (84) and at (85) the 0.33 cut-off.
inline Picture TransparentBorder(engine::PixelLayout pLayout = engine::PixelLayout::Rgba32) {
    const int width = 96, height = 64;
    return MakePicture("transparent_border", width, height, pLayout, [&](int x, int y) {
        int edge = std::min(std::min(x, width - 1 - x), std::min(y, height - 1 - y));
        if (edge < 10) return uint8_t{0};
        if (edge < 12) return uint8_t{84};
        if (edge < 14) return uint8_t{85};
        return uint8_t{255};
    });
}

// Opaque with round transparent holes and a half-transparent band.
inline Picture WithHoles(engine::PixelLayout pLayout = engine::PixelLayout::Argb8888) {
    return MakePicture("holes", 80, 72, pLayout, [](int x, int y) {
        auto inHole = [&](int cx, int cy, int r) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) < r * r; };
        if (inHole(20, 20, 9) || inHole(55, 40, 14) || inHole(15, 60, 6)) return uint8_t{0};
        if (x >= 70) return uint8_t{40};
        if (y >= 66) return uint8_t{170};
        return uint8_t{255};
    });
}

// Counted pixels whose mask is below the threshold, recounted from scratch.
inline int BruteErased(const engine::EraseMask& pMask, const Picture& pPicture, bool pHasAlpha, float pCutOff,
                       uint8_t pErasedBelow, int* pCounted = nullptr) {
    int erased = 0, counted = 0;
    for (int y = 0; y < pPicture.height; ++y) {
        for (int x = 0; x < pPicture.width; ++x) {
            bool counts = !pHasAlpha || pPicture.Alpha(x, y) / 255.0f >= pCutOff;
            counted += counts;
            erased += counts && pMask.MaskAt(x, y) < pErasedBelow;
        }
    }
    if (pCounted) *pCounted = counted;
    return erased;
}

// Random strokes that often run over the edges and outside the picture, in either mode.
struct RandomStrokes {
    explicit RandomStrokes(unsigned pSeed) : random(pSeed) {}

    void Run(engine::EraseMask& pMask, int pPoints) {
        std::uniform_real_distribution<float> x(-25.0f, pMask.Width() + 25.0f), y(-25.0f, pMask.Height() + 25.0f);
        pMask.BeginStroke({x(random), y(random)});
        for (int i = 1; i < pPoints; ++i)
            pMask.ContinueStroke({x(random), y(random)});
        pMask.EndStroke();
    }
    std::mt19937 random;
};

} // namespace erasetest
