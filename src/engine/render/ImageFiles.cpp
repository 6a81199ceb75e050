#include "engine/render/ImageFiles.h"

#include <SDL.h>
#include <SDL_image.h>
#include <dlfcn.h>

#include <string>
#include <type_traits>

namespace engine::ImageFiles {

namespace {
// The entry points used, resolved from the library.
struct ImageLibrary {
    decltype(&IMG_Load) load = nullptr;
    decltype(&IMG_SavePNG) savePng = nullptr;
    std::string error; // why the library is not usable; empty when it is

    ImageLibrary() {
        void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            const char* reason = dlerror();
            error = std::string("the image library cannot be loaded (") + (reason ? reason : kLibrary) + ")";
            return;
        }
        auto resolve = [&](auto& pFunction, const char* pName) {
            pFunction = reinterpret_cast<std::remove_reference_t<decltype(pFunction)>>(dlsym(library, pName));
            if (!pFunction && error.empty())
                error = std::string("the image library lacks ") + pName + " (" + kLibrary + ")";
        };
        resolve(load, "IMG_Load");
        resolve(savePng, "IMG_SavePNG");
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
    if (!images.error.empty()) {
        SDL_SetError("%s", images.error.c_str());
        return nullptr;
    }
    return images.load(pFile);
}

bool SavePng(SDL_Surface* pSurface, const char* pFile) {
    const ImageLibrary& images = Library();
    if (!images.error.empty()) {
        SDL_SetError("%s", images.error.c_str());
        return false;
    }
    return images.savePng(pSurface, pFile) == 0;
}

} // namespace engine::ImageFiles
