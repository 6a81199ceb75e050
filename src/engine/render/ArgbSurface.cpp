/*
 * Creates SDL surfaces over pixels it allocates itself, and turns row ranges into byte ranges for
 * the huge-page hint.
 */
#include "engine/render/ArgbSurface.h"

#include <SDL.h>

#include <cstddef>
#include <cstdint>

#include "engine/core/AllocatorPolicy.h"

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
        // No surface took the pixels over, so they are freed here.
        SDL_free(pixels);
        return nullptr;
    }
    s->flags &= ~SDL_PREALLOC; // SDL_FreeSurface frees the pixels with SDL_free
    return s;
}

void PreferHugePagesForRows(SDL_Surface* pSurface, int pFirstRow, int pEndRow) {
    // Empty or reversed ranges do nothing. With a pitch of 400, rows 2 to 5 (end excluded) give
    // 1200 bytes from byte 800.
    if (!pSurface || pFirstRow >= pEndRow) return;
    const size_t pitch = static_cast<size_t>(pSurface->pitch);
    PreferHugePages(static_cast<uint8_t*>(pSurface->pixels) + static_cast<size_t>(pFirstRow) * pitch,
                    static_cast<size_t>(pEndRow - pFirstRow) * pitch);
}

} // namespace engine
