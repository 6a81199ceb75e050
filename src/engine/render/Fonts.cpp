#include "engine/render/Fonts.h"

#include <SDL_ttf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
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
    // One face per style (bold, outline width), set to the pixel size last asked: a face's set-up (its tables and
    // the hinter's survey of the whole character map) is paid once per style, not once per size.
    struct Face {
        TTF_Font* font = nullptr;
        int size = 0;
    };
    std::map<std::pair<bool, int>, Face> faces;
    MappedFile mapped;
    bool mapTried = false;
    bool initialised = false;
    bool failureLogged = false;

    void CloseAll() {
        for (auto& [style, face] : faces)
            if (face.font) TTF_CloseFont(face.font);
        faces.clear();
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
    FontCache::Face& face = cache.faces[{pBold, pOutlinePixels}];
    if (face.font && face.size != pPixelSize) {
        ProfileScope stage("font resize");
        // Resizing sets the face up as opening it at that size does (and empties its glyph cache).
        if (TTF_SetFontSize(face.font, pPixelSize) == 0) {
            face.size = pPixelSize;
        } else {
            TTF_CloseFont(face.font);
            face.font = nullptr;
        }
    }
    if (!face.font) {
        face.font = OpenStyled(pPixelSize, pBold, pOutlinePixels);
        face.size = pPixelSize;
    }
    return face.font;
}

TTF_Font* Fonts::ForMeasuring(int pPixelSize, bool pBold) { return Get(pPixelSize, pBold, 0); }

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

void Fonts::WarmUp(bool pBold) {
    auto& cache = Cache();
    if (cache.faces.count({pBold, 0}) != 0) return;
    constexpr int kWarmUpSize = 32;
    if (TTF_Font* font = Get(kWarmUpSize, pBold)) {
        int w = 0, h = 0;
        TTF_SizeUTF8(font, "A", &w, &h);
    }
}

bool Fonts::HasGlyph(char32_t pCodePoint) {
    TTF_Font* font = Get(32);
    return font && TTF_GlyphIsProvided32(font, static_cast<Uint32>(pCodePoint)) != 0;
}

} // namespace engine
