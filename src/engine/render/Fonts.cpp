#include "engine/render/Fonts.h"

#include <SDL_ttf.h>

#include <map>
#include <tuple>

#include "engine/core/Log.h"

namespace engine {

namespace {
struct FontCache {
    std::filesystem::path file = Fonts::kDefaultFontFile;
    std::map<std::tuple<int, bool, int>, TTF_Font*> fonts;
    bool initialised = false;
    bool failureLogged = false;

    void CloseAll() {
        for (auto& [key, font] : fonts)
            if (font) TTF_CloseFont(font);
        fonts.clear();
    }
    ~FontCache() {
        CloseAll();
        if (initialised) TTF_Quit();
    }
};

FontCache& Cache() {
    static FontCache cache;
    return cache;
}
} // namespace

void Fonts::SetFontFile(const std::filesystem::path& pFile) {
    auto& cache = Cache();
    cache.CloseAll();
    cache.file = pFile;
    cache.failureLogged = false;
}

const std::filesystem::path& Fonts::FontFile() { return Cache().file; }

TTF_Font* Fonts::Get(int pPixelSize, bool pBold, int pOutlinePixels) {
    auto& cache = Cache();
    if (pPixelSize < 1) pPixelSize = 1;
    if (pOutlinePixels < 0) pOutlinePixels = 0;
    auto key = std::make_tuple(pPixelSize, pBold, pOutlinePixels);
    if (auto it = cache.fonts.find(key); it != cache.fonts.end()) return it->second;
    if (!cache.initialised) {
        if (TTF_Init() != 0) {
            if (!cache.failureLogged) Log::Error(std::string("Font library cannot start: ") + TTF_GetError());
            cache.failureLogged = true;
            return nullptr;
        }
        cache.initialised = true;
    }
    TTF_Font* font = TTF_OpenFontIndex(cache.file.c_str(), pPixelSize, 0);
    if (!font) {
        if (!cache.failureLogged) Log::Error("Font cannot be opened: " + cache.file.string() + ": " + TTF_GetError());
        cache.failureLogged = true;
        return nullptr;
    }
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    if (pBold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    if (pOutlinePixels > 0) TTF_SetFontOutline(font, pOutlinePixels);
    cache.fonts[key] = font;
    return font;
}

bool Fonts::HasGlyph(char32_t pCodePoint) {
    TTF_Font* font = Get(32);
    return font && TTF_GlyphIsProvided32(font, static_cast<Uint32>(pCodePoint)) != 0;
}

} // namespace engine
