// The in-place translucent fill matches SDL's software renderer bit for bit.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>

#include "engine/render/DrawTarget.h"
#include "engine/render/PixelBlend.h"

namespace {

// Every (colour byte, alpha byte) pair of the destination, each in every channel, in a 256x256 surface.
SDL_Surface* AllValues() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < 256; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
        // Alpha is y, red x and green 255 - x; multiplying by the odd 7 makes blue take each byte
        // once per row too. At x = 40, y = 10 the pixel has alpha 10, red 40, green 215 and blue
        // 290 & 0xFF = 34.
        for (int x = 0; x < 256; ++x)
            row[x] =
                (uint32_t(y) << 24) | (uint32_t(x) << 16) | (uint32_t(255 - x) << 8) | uint32_t((x * 7 + y) & 0xFF);
    }
    return s;
}

// SDL fills one of two identical surfaces and BlendFillArgb the other; whole rows are then
// compared, so a pixel changed outside pRect fails as well.
void ExpectSameAsSdl(uint8_t pRed, uint8_t pGreen, uint8_t pBlue, uint8_t pAlpha, engine::PixelRect pRect) {
    SDL_Surface* expected = AllValues();
    SDL_Surface* actual = AllValues();
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(expected);
    ASSERT_NE(renderer, nullptr);
    // A renderer starts with blending off, which would overwrite the pixels instead of mixing
    // them.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, pRed, pGreen, pBlue, pAlpha);
    SDL_FRect rect{float(pRect.x), float(pRect.y), float(pRect.w), float(pRect.h)};
    SDL_RenderFillRectF(renderer, &rect);
    // SDL may queue draw commands, so they must reach the surface before its bytes are read.
    SDL_RenderFlush(renderer);
    engine::BlendFillArgb(actual, pRect, pRed, pGreen, pBlue, pAlpha);
    int differing = 0;
    for (int y = 0; y < 256; ++y)
        differing += std::memcmp(static_cast<uint8_t*>(expected->pixels) + y * expected->pitch,
                                 static_cast<uint8_t*>(actual->pixels) + y * actual->pitch, 256 * 4) != 0;
    EXPECT_EQ(differing, 0) << "rows differing for colour " << int(pRed) << "," << int(pGreen) << "," << int(pBlue)
                            << " alpha " << int(pAlpha);
    // The renderer draws into expected, so it goes before that surface.
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(expected);
    SDL_FreeSurface(actual);
}

} // namespace

TEST(BlendFillTest, MatchesSdlForEveryDestinationValue) {
    const struct {
        uint8_t r, g, b, a;
    } cases[] = {{20, 23, 36, 179}, {255, 255, 255, 1}, {0, 0, 0, 254}, {255, 0, 128, 128}, {7, 200, 99, 64}};
    for (auto c : cases)
        ExpectSameAsSdl(c.r, c.g, c.b, c.a, {0, 0, 256, 256});
}

TEST(BlendFillTest, LeavesPixelsOutsideTheRectangleAndOddEdgesExact) {
    ExpectSameAsSdl(20, 23, 36, 179, {3, 5, 250, 7});
    // A single column at the right edge: no room for a group of pixels in any row.
    ExpectSameAsSdl(20, 23, 36, 179, {255, 0, 1, 256});
}

TEST(BlendFillTest, EveryKernelMatchesSdlForEveryAlphaAndDestinationValue) {
    // The kernel choice outlives the test, so it is put back at the end.
    const engine::BlendKernels saved = engine::CurrentBlendKernels();
    for (engine::BlendKernels kernels :
         {engine::BlendKernels::Scalar, engine::BlendKernels::Sse2, engine::BlendKernels::Avx2}) {
        engine::SetBlendKernels(kernels);
        SCOPED_TRACE(static_cast<int>(engine::CurrentBlendKernels()));
        for (int alpha = 1; alpha < 255; ++alpha) {
            // Odd widths leave tails for the narrower kernels.
            ExpectSameAsSdl(20, 23, 36, static_cast<uint8_t>(alpha), {0, 0, 256, 256});
            ExpectSameAsSdl(255, 131, 0, static_cast<uint8_t>(alpha), {1, 0, 254, 256});
            // Leaves the alpha loop only. The failure persists, so each later kernel stops after
            // alpha 1, and the restore below still runs.
            if (HasFailure()) break;
        }
    }
    engine::SetBlendKernels(saved);
}
