// Unscaled texture copies blended straight into ARGB8888 frame pixels, bit for bit as SDL's software renderer does.
#pragma once

#include <cstdint>

#include "engine/render/DrawTarget.h"

struct SDL_Surface;

namespace engine {

// How a copy combines with the frame: the texture's colour and alpha modulation and its blend mode (blended or
// replacing the frame's pixels).
struct BlitMode {
    uint8_t red = 255, green = 255, blue = 255, alpha = 255;
    bool blend = true;
    bool Modulated() const { return (red & green & blue & alpha) != 255; }
};

// Which row kernels run: plain loops, four pixels at a time or eight (where the processor has AVX2). All give the
// same pixels; the choice is for tests and benchmarks.
enum class BlendKernels { Scalar, Sse2, Avx2 };
BlendKernels BestBlendKernels();
// Clamped to what the processor has.
void SetBlendKernels(BlendKernels pKernels);
BlendKernels CurrentBlendKernels();

// pCount straight-alpha ARGB8888 pixels of pSource combined into pDest as pMode says.
void BlitRow(uint32_t* pDest, const uint32_t* pSource, int pCount, const BlitMode& pMode);

// The unscaled copy of pSource (texture pixels; pPixels has pPitch bytes per row) with its top-left at (pX, pY) of
// pFrame, cut to pClip (which lies inside the frame) as SDL cuts a blit. pSource must lie inside the texture.
void BlitUnscaled(SDL_Surface* pFrame, const PixelRect& pClip, const uint32_t* pPixels, int pPitch,
                  const PixelRect& pSource, int pX, int pY, const BlitMode& pMode);

} // namespace engine
