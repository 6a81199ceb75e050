// A software renderer over a 16x16 ARGB frame, with the frame's pixels handed to the draw target: for drawing tests.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/render/DrawTarget.h"

namespace engine::rendertest {

struct SmallFrame {
    static constexpr int kSize = 16;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    DrawTarget target{renderer, BeginRenderDevice(), kSize, kSize};
    SmallFrame() {
        target.SetFramePixels(surface);
        target.Clear(Color::Black());
        SDL_RenderFlush(renderer);
    }
    ~SmallFrame() {
        EndRenderDevice(target.DeviceId());
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    SmallFrame(const SmallFrame&) = delete;
    SmallFrame& operator=(const SmallFrame&) = delete;
    // The colour (alpha dropped) of one pixel, as drawn so far.
    uint32_t At(int pX, int pY) const {
        return static_cast<const uint32_t*>(surface->pixels)[pY * (surface->pitch / 4) + pX] & 0xFFFFFF;
    }
    // Every pixel's colour, row by row, after the queued drawing.
    std::vector<uint32_t> Pixels() const {
        SDL_RenderFlush(renderer);
        std::vector<uint32_t> out;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                out.push_back(At(x, y));
        return out;
    }
};

} // namespace engine::rendertest
