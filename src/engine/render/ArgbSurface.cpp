#include "engine/render/ArgbSurface.h"

#include <SDL.h>

#include <cstddef>

namespace engine {

SDL_Surface* NewArgbSurface(int pWidth, int pHeight) {
    if (pWidth <= 0 || pHeight <= 0) return nullptr;
    void* pixels = SDL_calloc(static_cast<size_t>(pWidth) * static_cast<size_t>(pHeight), 4);
    if (!pixels) {
        SDL_OutOfMemory();
        return nullptr;
    }
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels, pWidth, pHeight, 32, pWidth * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!s) {
        SDL_free(pixels);
        return nullptr;
    }
    s->flags &= ~SDL_PREALLOC; // SDL_FreeSurface frees the pixels with SDL_free
    return s;
}

} // namespace engine
