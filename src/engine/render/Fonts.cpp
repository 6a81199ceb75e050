#include "engine/render/Fonts.h"

#include <SDL_ttf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <tuple>
#include <utility>

#include "engine/core/FrameProfile.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
// The font file mapped into memory once: every size reads its tables and glyphs from there instead of seeking and
// reading the file through its own handle.
class MappedFile {
public:
    MappedFile() = default;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    ~MappedFile() { Unmap(); }

    // False when the file cannot be mapped (the caller then opens it by name).
    bool Map(const std::filesystem::path& pFile) {
        Unmap();
        int fd = open(pFile.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        struct stat info {};
        if (fstat(fd, &info) == 0 && info.st_size > 0) {
            void* data = mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
            if (data != MAP_FAILED) {
                mData = data;
                mSize = static_cast<size_t>(info.st_size);
            }
        }
        close(fd);
        return mData != nullptr;
    }
    void Unmap() {
        if (mData) munmap(mData, mSize);
        mData = nullptr;
        mSize = 0;
    }
    bool IsMapped() const { return mData != nullptr; }
    // A read-only stream over the mapping, freed by the font that takes it.
    SDL_RWops* Stream() const { return SDL_RWFromConstMem(mData, static_cast<int>(mSize)); }

private:
    void* mData = nullptr;
    size_t mSize = 0;
};

struct FontCache {
    std::filesystem::path file = Fonts::kDefaultFontFile;
    std::map<std::tuple<int, bool, int>, TTF_Font*> fonts;
    // The measuring faces, regular and bold, with the pixel size each is set to.
    TTF_Font* measuring[2] = {nullptr, nullptr};
    int measuringSize[2] = {0, 0};
    MappedFile mapped;
    bool mapTried = false;
    bool initialised = false;
    bool failureLogged = false;

    void CloseAll() {
        for (auto& [key, font] : fonts)
            if (font) TTF_CloseFont(font);
        fonts.clear();
        for (TTF_Font*& face : measuring) {
            if (face) TTF_CloseFont(face);
            face = nullptr;
        }
        // The fonts read from the mapping: it goes only after them.
        mapped.Unmap();
        mapTried = false;
    }
    TTF_Font* Open(int pPixelSize) {
        if (!mapTried) {
            mapTried = true;
            mapped.Map(file);
        }
        if (mapped.IsMapped())
            if (SDL_RWops* stream = mapped.Stream()) return TTF_OpenFontIndexRW(stream, 1, pPixelSize, 0);
        return TTF_OpenFontIndex(file.c_str(), pPixelSize, 0);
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
    // The text just measured at this size is usually drawn next: its measuring face, set to the size, becomes the
    // drawing font rather than a second face being opened (the next measure opens a new measuring face).
    int style = pBold ? 1 : 0;
    if (pOutlinePixels == 0 && cache.measuring[style] && cache.measuringSize[style] == pPixelSize) {
        TTF_Font* adopted = std::exchange(cache.measuring[style], nullptr);
        cache.measuringSize[style] = 0;
        cache.fonts[key] = adopted;
        return adopted;
    }
    TTF_Font* font = OpenStyled(pPixelSize, pBold, pOutlinePixels);
    if (font) cache.fonts[key] = font;
    return font;
}

TTF_Font* Fonts::ForMeasuring(int pPixelSize, bool pBold) {
    auto& cache = Cache();
    if (pPixelSize < 1) pPixelSize = 1;
    if (auto it = cache.fonts.find(std::make_tuple(pPixelSize, pBold, 0)); it != cache.fonts.end()) return it->second;
    TTF_Font*& face = cache.measuring[pBold ? 1 : 0];
    int& size = cache.measuringSize[pBold ? 1 : 0];
    if (face && size != pPixelSize) {
        ProfileScope stage("font resize");
        // Resizing sets the face up as opening it at that size does (and empties its glyph cache).
        if (TTF_SetFontSize(face, pPixelSize) == 0)
            size = pPixelSize;
        else {
            TTF_CloseFont(face);
            face = nullptr;
        }
    }
    if (!face) {
        face = OpenStyled(pPixelSize, pBold, 0);
        size = pPixelSize;
    }
    return face;
}

TTF_Font* Fonts::OpenStyled(int pPixelSize, bool pBold, int pOutlinePixels) {
    auto& cache = Cache();
    if (!cache.initialised) {
        if (TTF_Init() != 0) {
            if (!cache.failureLogged) Log::Error(std::string("Font library cannot start: ") + TTF_GetError());
            cache.failureLogged = true;
            return nullptr;
        }
        cache.initialised = true;
    }
    ProfileScope stage("font open");
    TTF_Font* font = cache.Open(pPixelSize);
    if (!font) {
        if (!cache.failureLogged) Log::Error("Font cannot be opened: " + cache.file.string() + ": " + TTF_GetError());
        cache.failureLogged = true;
        return nullptr;
    }
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    if (pBold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    if (pOutlinePixels > 0) TTF_SetFontOutline(font, pOutlinePixels);
    return font;
}

bool Fonts::HasGlyph(char32_t pCodePoint) {
    TTF_Font* font = Get(32);
    return font && TTF_GlyphIsProvided32(font, static_cast<Uint32>(pCodePoint)) != 0;
}

} // namespace engine
