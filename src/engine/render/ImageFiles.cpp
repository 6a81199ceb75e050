/*
 * Forwards picture loading and PNG saving to two SDL_image functions looked up at run time, and
 * reports a failed lookup through SDL's own error text.
 */
#include "engine/render/ImageFiles.h"

#include <SDL.h>
#include <SDL_image.h>

#include <string>

#include "engine/core/RuntimeLibrary.h"

namespace engine::ImageFiles {

namespace {
// The entry points used, resolved from the library.
struct ImageLibrary {
    // decltype only takes the function's type, so naming it here creates no link-time dependency.
    decltype(&IMG_Load) load = nullptr;
    decltype(&IMG_SavePNG) savePng = nullptr;
    RuntimeLibrary library{kLibrary, "the image library"};

    ImageLibrary() {
        library.Resolve(load, "IMG_Load");
        library.Resolve(savePng, "IMG_SavePNG");
    }
};

// Loaded once, on first use; stays loaded.
const ImageLibrary& Library() {
    static const ImageLibrary library;
    return library;
}
} // namespace

SDL_Surface* Load(const char* pFile) {
    const ImageLibrary& images = Library();
    // Checked before each call: the pointers start out null.
    if (!images.library.Error().empty()) {
        SDL_SetError("%s", images.library.Error().c_str());
        return nullptr;
    }
    return images.load(pFile);
}

bool SavePng(SDL_Surface* pSurface, const char* pFile) {
    const ImageLibrary& images = Library();
    if (!images.library.Error().empty()) {
        SDL_SetError("%s", images.library.Error().c_str());
        return false;
    }
    // IMG_SavePNG returns 0 on success.
    return images.savePng(pSurface, pFile) == 0;
}

} // namespace engine::ImageFiles
