/*
 * Turns picture files, SVG text and raw pixels into sprites and gives the drawing code their
 * pixels at the scale it needs. A pixel sprite owns one raster, which MarkDirty keeps in step with
 * its texture. A vector sprite holds a few rasters keyed by pixel size, decoded from cooked
 * rasters where these have the size and drawn from the SVG document otherwise. Workers can make a
 * raster ahead of its use; the result waits in a future until the sprite's own methods take it in,
 * so sprite state needs no lock. SDL textures are created late, by MakeTexture, from a slot that
 * Texture has filled in.
 */
#include "engine/render/Sprite.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/FrameProfile.h"
#include "engine/core/Log.h"
#include "engine/core/ReleaseOffThread.h"
#include "engine/core/TaskThreads.h"
#include "engine/io/Resources.h"
#include "engine/render/ArgbSurface.h"
#include "engine/render/CookedRasters.h"
#include "engine/render/ImageFiles.h"
#include "engine/render/SvgDocument.h"
#include "engine/render/TileMeasure.h"

namespace engine {

namespace {
// AddRaster evicts the least recently used raster of a sprite before it would hold more than this.
constexpr size_t kMaxVectorRasters = 3;

// Steps by the pitch, which counts bytes and may be wider than w * 4.
uint32_t* Row(SDL_Surface* s, int y) {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
}
const uint32_t* Row(const SDL_Surface* s, int y) {
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
}

// pGray must be ARGB8888 and at least as large as pSource. Alpha is kept. The weights add up to
// 1000, so white stays white, and the 500 rounds to nearest: pure red gives (255 * 299 + 500) /
// 1000 = 76.
void FillGray(const SDL_Surface* pSource, SDL_Surface* pGray) {
    for (int y = 0; y < pSource->h; ++y) {
        const uint32_t* src = Row(pSource, y);
        uint32_t* dst = Row(pGray, y);
        for (int x = 0; x < pSource->w; ++x) {
            uint32_t p = src[x];
            uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            uint32_t l = (r * 299 + g * 587 + b * 114 + 500) / 1000;
            dst[x] = (p & 0xFF000000u) | (l << 16) | (l << 8) | l;
        }
    }
}

bool IsOpaque(const SDL_Surface* s, int pX, int pY, int pWidth, int pHeight) {
    return AllOpaque(static_cast<const uint32_t*>(s->pixels), s->pitch, pX, pY, pWidth, pHeight);
}

// Draws the SVG into pOut (transparent ARGB8888, made by the caller: a worker thread then allocates no pixels).
// Safe on a worker thread (the document used by one thread at a time): errors go to pError, not to the log.
bool RasteriseSvgInto(const SvgDocument& pDocument, SDL_Surface* pOut, const std::string& pName, std::string& pError) {
    // Render is given no pitch and so takes the rows as packed; a surface with padded rows is
    // refused rather than drawn skewed.
    if (pOut->pitch != pOut->w * 4) {
        pError = "Picture cannot be rasterised: " + pName;
        return false;
    }
    return pDocument.Render(static_cast<uint32_t*>(pOut->pixels), pOut->w, pOut->h, pName, pError);
}

void LogDamagedCooked(const CookedRasters& pCooked, const std::string& pReason) {
    Log::Error("Picture's rasters cannot be used, rasterising it instead: " + pCooked.File().string() + ": " + pReason);
}

// The weak references let loads of one file share a sprite while somebody holds it.
// keptAcrossScenes is the strong hold, replaced as a whole by KeepSmallPicturesAcrossSceneChange.
struct LoadCache {
    int generation = -1;
    std::unordered_map<std::string, std::weak_ptr<Sprite>> sprites;
    std::vector<std::shared_ptr<Sprite>> keptAcrossScenes;
};

// Forgets everything once the resource generation has moved on, so a sprite of the earlier
// resources is not handed out again; those still held elsewhere live on. There is no lock, so
// calls must come from one thread at a time.
LoadCache& Cache() {
    static LoadCache cache;
    if (cache.generation != Resources::Generation()) {
        cache.sprites.clear();
        cache.keptAcrossScenes.clear();
        cache.generation = Resources::Generation();
    }
    return cache;
}

// Binary mode keeps line endings as they are on disk, so LoadFile hashes the file's own bytes. An
// empty file gives an empty string; nullopt means it could not be opened.
std::optional<std::string> ReadFile(const std::filesystem::path& pFile) {
    std::ifstream in(pFile, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
// Straight ARGB8888 pixels premultiplied, with a one-pixel transparent border (see PaddedPixels).
void Premultiply(const SDL_Surface* pSource, std::vector<uint32_t>& pOut) {
    const int width = pSource->w, height = pSource->h, stride = width + 2;
    pOut.assign(static_cast<size_t>(stride) * (height + 2), 0);
    for (int y = 0; y < height; ++y) {
        const uint32_t* in = Row(pSource, y);
        // Skips the border's first row and column: a source 4 pixels wide has a stride of 6, and
        // its pixel (0, 0) lands at index 7.
        uint32_t* out = pOut.data() + static_cast<size_t>(y + 1) * stride + 1;
        for (int x = 0; x < width; ++x) {
            uint32_t p = in[x], a = p >> 24;
            // Rounds to nearest before shifting back into place: 200 at alpha 128 gives (25600 +
            // 127) / 255 = 100. A channel of 255 gives exactly the alpha, so no result exceeds it.
            auto channel = [&](int pShift) { return (((p >> pShift) & 0xFF) * a + 127) / 255 << pShift; };
            out[x] = a == 0 ? 0 : (a << 24) | channel(16) | channel(8) | channel(0);
        }
    }
}
} // namespace

// Uploads the whole source at the first call for a filled slot, so a raster whose texture is not
// asked for costs none. Later calls return the same texture. Without one, the result is null if
// the slot is not filled in or belongs to a device that is no longer live. The slot borrows
// source, renderer and name, which must still exist here.
SDL_Texture* Sprite::TextureSlot::MakeTexture() {
    if (texture || !known || !source || device != LiveRenderDeviceId()) return texture;
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, source->w, source->h);
    if (!texture) {
        Log::Error("Texture cannot be created for " + (name ? *name : std::string()) + ": " + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    SDL_UpdateTexture(texture, nullptr, source->pixels, source->pitch);
    return texture;
}

// The texture is destroyed only while its device is the live one: SDL frees a renderer's textures
// together with the renderer, so an older pointer is merely forgotten. Clearing known makes the
// next Texture() fill the slot in and measure it afresh.
void Sprite::TextureSlot::Release() {
    if (texture && device == LiveRenderDeviceId()) SDL_DestroyTexture(texture);
    texture = nullptr;
    known = false;
    device = 0;
    tiles.clear();
}

// Classifies the tiles touched by the half-open pixel rectangle, which must lie inside the
// surface. Tiles are measured whole even if the rectangle covers a part. If the tile size were 32,
// x from 40 to 70 would redo columns 1 and 2.
void Sprite::TextureSlot::MeasureTiles(const SDL_Surface* pSource, int pX0, int pY0, int pX1, int pY1) {
    const int size = TileOccupancy::kTileSize;
    if (tiles.empty()) {
        // Rounds up so that a partial tile at the right or bottom edge gets an entry. With no
        // earlier values to keep, the rectangle is widened to the whole surface.
        tileColumns = (pSource->w + size - 1) / size;
        tileRows = (pSource->h + size - 1) / size;
        tiles.assign(static_cast<size_t>(tileColumns) * tileRows, 0);
        pX0 = 0, pY0 = 0, pX1 = pSource->w, pY1 = pSource->h;
    }
    for (int row = pY0 / size; row * size < pY1; ++row)
        for (int column = pX0 / size; column * size < pX1; ++column) {
            const int x0 = column * size, x1 = std::min(pSource->w, x0 + size);
            const int y0 = row * size, y1 = std::min(pSource->h, y0 + size);
            const uint8_t occupied =
                MeasureTile(static_cast<const uint32_t*>(pSource->pixels), pSource->pitch, x0, y0, x1, y1);
            tiles[static_cast<size_t>(row) * tileColumns + column] = occupied;
        }
}

// Reads nothing but the surface, so a worker can do this scan and spare the first draw from it;
// Texture() later moves the result into its slot. An opaque surface gets no tiles, and a null one,
// left by a failed raster, gives null.
std::unique_ptr<Sprite::Measure> Sprite::MeasureSurface(const SDL_Surface* pSurface) {
    if (!pSurface) return nullptr;
    TextureSlot slot;
    auto measure = std::make_unique<Measure>();
    measure->opaque = IsOpaque(pSurface, 0, 0, pSurface->w, pSurface->h);
    if (!measure->opaque) slot.MeasureTiles(pSurface, 0, 0, pSurface->w, pSurface->h);
    measure->tiles = std::move(slot.tiles);
    measure->tileColumns = slot.tileColumns;
    measure->tileRows = slot.tileRows;
    return measure;
}

// Uses no sprite state, so it can run on a worker. Failure comes back as a null surface with the
// reason in error, and logging is left to the caller. A surface that is returned must be taken
// over or freed by the caller.
Sprite::Prepared Sprite::DecodeCookedSurface(const CookedRasters& pCooked, const CookedRasters::Entry& pEntry) {
    Prepared prepared;
    // Fresh zero pages: the decoder writes only the box around the visible pixels.
    SDL_Surface* s = NewArgbSurface(pEntry.width, pEntry.height);
    // Every page of the box's rows is written (the rows' pitch is wider than a page).
    PreferHugePagesForRows(s, pEntry.boxY, pEntry.boxY + pEntry.boxHeight);
    if (!s || s->pitch != s->w * 4 || !pCooked.Decode(pEntry, static_cast<uint32_t*>(s->pixels), prepared.error)) {
        if (!s) prepared.error = "no memory for its pixels";
        if (s) SDL_FreeSurface(s);
        return prepared;
    }
    prepared.surface = s;
    // Measured when the rasters were made.
    prepared.measure = std::make_unique<Measure>();
    prepared.measure->opaque = pEntry.opaque;
    if (!pEntry.opaque) {
        const int size = TileOccupancy::kTileSize;
        prepared.measure->tileColumns = (pEntry.width + size - 1) / size;
        prepared.measure->tileRows = (pEntry.height + size - 1) / size;
        prepared.measure->tiles = pEntry.tiles;
    }
    prepared.content = PixelRect{pEntry.boxX, pEntry.boxY, pEntry.boxWidth, pEntry.boxHeight};
    return prepared;
}

// A known slot has its own opaque flag and tiles, which Texture() updates from the dirty
// rectangle, so only a slot not yet filled in is measured.
void Sprite::MeasurePixels() {
    if (mPixels && !mPixels->texture.known) mPixels->measure = MeasureSurface(mPixels->surface);
}

// A slot without tiles, as an opaque one is, gives an empty result. If every tile is mixed,
// splitting the draw would gain nothing; one tile of another kind is enough to make it worthwhile.
// The result is given a pointer into tiles, which Release() empties.
TileOccupancy Sprite::TextureSlot::Occupancy() const {
    if (tiles.empty()) return {};
    bool worthSplitting =
        std::find_if(tiles.begin(), tiles.end(), [](uint8_t k) { return k != TileOccupancy::kMixed; }) != tiles.end();
    return {tiles.data(), tileColumns, tileRows, worthSplitting};
}

// Textures go first and on this thread, because SDL wants them destroyed on the renderer's thread.
// Plain pixel memory has no such tie, so from kReleaseOffThreadBytes on, counted over both
// surfaces and the premultiplied copy, it is freed elsewhere.
Sprite::Raster::~Raster() {
    texture.Release();
    grayTexture.Release();
    size_t bytes = premultiplied.size() * sizeof(uint32_t);
    for (const SDL_Surface* s : {surface, gray})
        if (s) bytes += static_cast<size_t>(s->pitch) * static_cast<size_t>(s->h);
    if (bytes >= kReleaseOffThreadBytes) {
        ReleaseOffThread([surface = surface, gray = gray, pixels = std::move(premultiplied)] {
            if (surface) SDL_FreeSurface(surface);
            if (gray) SDL_FreeSurface(gray);
        });
        return;
    }
    if (surface) SDL_FreeSurface(surface);
    if (gray) SDL_FreeSurface(gray);
}

// Waits for a worker that is still busy: it may be using mSvg through a plain pointer, and the
// surface it returns has no other owner and would leak.
Sprite::~Sprite() {
    if (mPrepared.valid()) {
        Prepared prepared = mPrepared.get();
        if (prepared.surface) SDL_FreeSurface(prepared.surface);
    }
    DropDecodedAhead();
}

// Blocks until the worker is done. get() leaves the future invalid, which allows
// DecodeAheadForDraw to start another decode.
void Sprite::DropDecodedAhead() {
    if (!mDecodingAhead.valid()) return;
    Prepared prepared = mDecodingAhead.get();
    if (prepared.surface) SDL_FreeSurface(prepared.surface);
}

// Paths that resolve to the same file share one sprite, named after the path that loaded it. The
// cache holds it weakly, so the caller's pointer is what keeps it alive. A failed load is not
// remembered and is tried again at the next call.
std::shared_ptr<Sprite> Sprite::Load(std::string_view pPath) {
    auto file = Resources::Resolve(pPath);
    if (!file) {
        Log::Error("Picture not found: " + std::string(pPath));
        return nullptr;
    }
    auto& cache = Cache();
    std::string key = file->string();
    if (auto it = cache.sprites.find(key); it != cache.sprites.end())
        if (auto sprite = it->second.lock()) return sprite;
    auto sprite = LoadFile(*file);
    if (sprite) {
        sprite->mName = std::string(pPath);
        cache.sprites[key] = sprite;
    }
    return sprite;
}

// Must run while the users of the outgoing scene still hold their sprites, since a picture counts
// as used by its reference count. Of those flagged mKeptAcrossScenes, the ones with rasters of at
// most kKeptAcrossScenesBytes are held until the next change.
void Sprite::KeepSmallPicturesAcrossSceneChange() {
    LoadCache& cache = Cache();
    // The set kept at the last change goes once this one is taken: a picture only it holds is not kept again.
    std::vector<std::shared_ptr<Sprite>> previous;
    previous.swap(cache.keptAcrossScenes);
    // Plain pointers suffice, as previous keeps these sprites alive until the method returns.
    std::unordered_set<const Sprite*> wasKept;
    for (const auto& sprite : previous)
        wasKept.insert(sprite.get());
    for (auto& [key, weak] : cache.sprites) {
        std::shared_ptr<Sprite> sprite = weak.lock();
        if (!sprite || !sprite->mKeptAcrossScenes) continue;
        // Leaves out the pointer locked here and the hold of the previous set. With one real user
        // and a previous hold the count is 3, so holders is 3 - 1 - 1 = 1 and the sprite is kept;
        // with the previous hold alone it is 2 - 1 - 1 = 0 and it goes.
        const long holders = sprite.use_count() - 1 - (wasKept.count(sprite.get()) ? 1 : 0);
        const size_t bytes = sprite->RasterBytes();
        if (holders > 0 && bytes > 0 && bytes <= kKeptAcrossScenesBytes)
            cache.keptAcrossScenes.push_back(std::move(sprite));
    }
}

size_t Sprite::KeptAcrossScenes() { return Cache().keptAcrossScenes.size(); }

// An SVG with usable cooked rasters is not parsed here: its text is stored for sizes they lack
// (see EnsureDocument). With stale, damaged or missing ones it is parsed at once. Other extensions
// are read as pixel images. Failures are logged and give null.
std::shared_ptr<Sprite> Sprite::LoadFile(const std::filesystem::path& pFile) {
    std::string name = pFile.string();
    std::string ext = pFile.extension().string();
    // Makes ".SVG" match too. The parameter is unsigned because std::tolower is undefined for
    // negative values other than EOF.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext == ".svg") {
        auto text = ReadFile(pFile);
        if (!text) {
            Log::Error("Picture cannot be read: " + name);
            return nullptr;
        }
        if (std::filesystem::path cookedFile = CookedRasters::FileFor(pFile); !cookedFile.empty()) {
            auto cooked = std::make_shared<CookedRasters>();
            std::string reason;
            switch (cooked->Open(cookedFile, CookedRasters::HashSource(*text), reason)) {
            case CookedRasters::Status::Ready: {
                std::shared_ptr<Sprite> sprite(new Sprite());
                sprite->mName = std::move(name);
                sprite->mSize = {static_cast<float>(cooked->Width()), static_cast<float>(cooked->Height())};
                sprite->mVector = true;
                sprite->mSvgText = std::move(*text);
                sprite->mCooked = std::move(cooked);
                return sprite;
            }
            case CookedRasters::Status::Stale:
                Log::Warning("Picture changed since its rasters were made, rasterising it instead: " + name);
                break;
            case CookedRasters::Status::Damaged:
                LogDamagedCooked(*cooked, reason);
                break;
            case CookedRasters::Status::Missing:
                break;
            }
        }
        return FromSvg(*text, name);
    }
    SDL_Surface* loaded = ImageFiles::Load(name.c_str());
    if (!loaded) {
        Log::Error("Picture cannot be read: " + name + ": " + SDL_GetError());
        return nullptr;
    }
    // The pixel code reads 32-bit ARGB, whatever format the file had.
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!converted) {
        Log::Error("Picture cannot be converted: " + name + ": " + SDL_GetError());
        return nullptr;
    }
    return FromSurface(converted, {static_cast<float>(converted->w), static_cast<float>(converted->h)}, name);
}

// Draws nothing yet: a raster is made when a scale is first asked for. A document without a size
// is refused, because RasterKey derives the pixel size from mSize.
std::shared_ptr<Sprite> Sprite::FromSvg(std::string_view pSvgText, std::string pName) {
    std::string reason;
    std::unique_ptr<SvgDocument> document = SvgDocument::Parse(pSvgText, reason);
    if (!document) {
        Log::Error("Picture cannot be read: " + pName + ": " + reason);
        return nullptr;
    }
    double width = 0, height = 0;
    if (!document->IntrinsicSize(width, height)) {
        Log::Error("Picture has no size: " + pName);
        return nullptr;
    }
    std::shared_ptr<Sprite> sprite(new Sprite());
    sprite->mName = std::move(pName);
    sprite->mSize = {static_cast<float>(width), static_cast<float>(height)};
    sprite->mVector = true;
    sprite->mSvg = std::move(document);
    return sprite;
}

// Parses the stored text when a size is first needed that the cooked rasters cannot give. The text
// is dropped even if it does not parse, so the error is logged once and later calls just return
// false. JoinPrepared must come first: while a worker parses, document and text are both absent
// here.
bool Sprite::EnsureDocument() {
    if (mSvg) return true;
    if (mSvgText.empty()) return false;
    std::string reason;
    mSvg = SvgDocument::Parse(mSvgText, reason);
    if (!mSvg) Log::Error("Picture cannot be read: " + mName + ": " + reason);
    mSvgText.clear();
    mSvgText.shrink_to_fit();
    return mSvg != nullptr;
}

// An empty result sends the caller on to the SVG document. After a failed decode the cooked
// rasters are given up for the life of the sprite, so the damage is not met and logged again at
// each draw.
Sprite::Prepared Sprite::DecodeCooked(int pWidth, int pHeight) {
    if (!mCooked) return {};
    const CookedRasters::Entry* entry = mCooked->Find(pWidth, pHeight);
    if (!entry) return {};
    Prepared decoded = DecodeCookedSurface(*mCooked, *entry);
    if (!decoded.surface) {
        LogDamagedCooked(*mCooked, decoded.error);
        mCooked.reset();
    }
    return decoded;
}

// pArgb holds pHeight packed rows of pWidth pixels, copied one by one because the surface's rows
// may be wider. Null makes a transparent sprite to draw into.
std::shared_ptr<Sprite> Sprite::FromPixels(int pWidth, int pHeight, const uint32_t* pArgb, std::string pName) {
    if (pWidth <= 0 || pHeight <= 0) {
        Log::Error("Pixel sprite needs a positive size: " + pName);
        return nullptr;
    }
    SDL_Surface* surface = NewArgbSurface(pWidth, pHeight);
    if (!surface) {
        Log::Error("Pixel sprite cannot be created: " + pName + ": " + SDL_GetError());
        return nullptr;
    }
    if (pArgb) {
        PreferHugePagesForRows(surface, 0, pHeight);
        for (int y = 0; y < pHeight; ++y)
            std::memcpy(Row(surface, y), pArgb + static_cast<size_t>(y) * pWidth, pWidth * 4u);
    }
    auto sprite = FromSurface(surface, {static_cast<float>(pWidth), static_cast<float>(pHeight)}, std::move(pName));
    if (sprite && !pArgb) {
        // Known to be all transparent until drawn into (MarkDirty): nothing to scan at its first draw.
        auto measure = std::make_unique<Measure>();
        measure->tileColumns = (pWidth + TileOccupancy::kTileSize - 1) / TileOccupancy::kTileSize;
        measure->tileRows = (pHeight + TileOccupancy::kTileSize - 1) / TileOccupancy::kTileSize;
        measure->tiles.assign(static_cast<size_t>(measure->tileColumns) * measure->tileRows, TileOccupancy::kEmpty);
        sprite->mPixels->measure = std::move(measure);
    }
    return sprite;
}

// Takes over pSurface: it is freed after a conversion, even a failed one, so the caller must not
// use it afterwards. pSize is the size that scales apply to.
std::shared_ptr<Sprite> Sprite::FromSurface(SDL_Surface* pSurface, Vec2 pSize, std::string pName) {
    if (!pSurface) return nullptr;
    if (pSurface->format->format != SDL_PIXELFORMAT_ARGB8888) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(pSurface, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(pSurface);
        if (!converted) return nullptr;
        pSurface = converted;
    }
    std::shared_ptr<Sprite> sprite(new Sprite());
    sprite->mName = std::move(pName);
    sprite->mSize = pSize;
    sprite->mPixels = std::make_unique<Raster>();
    sprite->mPixels->surface = pSurface;
    return sprite;
}

// A vector sprite answers 0 or null here, whatever rasters it holds: those are made and evicted as
// scales change.
int Sprite::PixelWidth() const { return mPixels ? mPixels->surface->w : 0; }
int Sprite::PixelHeight() const { return mPixels ? mPixels->surface->h : 0; }
// Whoever writes through this pointer must call MarkDirty for the area, or a texture already in
// use keeps the old pixels.
uint32_t* Sprite::Pixels() { return mPixels ? Row(mPixels->surface, 0) : nullptr; }
const uint32_t* Sprite::Pixels() const { return mPixels ? Row(mPixels->surface, 0) : nullptr; }

uint32_t Sprite::PixelAt(int pX, int pY) const {
    if (!mPixels || pX < 0 || pY < 0 || pX >= mPixels->surface->w || pY >= mPixels->surface->h) return 0;
    return Row(mPixels->surface, pY)[pX];
}

// Clips the area to the picture and merges it into one bounding rectangle for the next Texture()
// to upload and measure: (0, 0)-(10, 10) followed by (50, 50)-(60, 60) leaves (0, 0)-(60, 60). An
// area wholly outside changes nothing.
void Sprite::MarkDirty(int pX, int pY, int pWidth, int pHeight) {
    if (!mPixels) return;
    Raster& r = *mPixels;
    int x0 = std::max(0, pX), y0 = std::max(0, pY);
    int x1 = std::min(r.surface->w, pX + pWidth), y1 = std::min(r.surface->h, pY + pHeight);
    if (x1 <= x0 || y1 <= y0) return;
    if (!r.dirty) {
        r.dirtyX0 = x0, r.dirtyY0 = y0, r.dirtyX1 = x1, r.dirtyY1 = y1;
    } else {
        r.dirtyX0 = std::min(r.dirtyX0, x0), r.dirtyY0 = std::min(r.dirtyY0, y0);
        r.dirtyX1 = std::max(r.dirtyX1, x1), r.dirtyY1 = std::max(r.dirtyY1, y1);
    }
    r.dirty = true;
    r.measure.reset();
    r.grayStale = true;
    // Being empty is what makes Texture() premultiply again; clear() keeps the memory for that.
    r.premultiplied.clear();
}

// pSourceStride counts pixels, not bytes. What falls outside the picture is skipped, and the
// source position moves along: with pX = -3, column 0 is filled from the fourth pixel of the
// source row.
void Sprite::WritePixels(int pX, int pY, int pWidth, int pHeight, const uint32_t* pSource, int pSourceStride) {
    if (!mPixels || !pSource) return;
    SDL_Surface* s = mPixels->surface;
    for (int row = 0; row < pHeight; ++row) {
        int y = pY + row;
        if (y < 0 || y >= s->h) continue;
        int x0 = std::max(0, pX), x1 = std::min(s->w, pX + pWidth);
        if (x1 <= x0) return;
        std::memcpy(Row(s, y) + x0, pSource + static_cast<size_t>(row) * pSourceStride + (x0 - pX), (x1 - x0) * 4u);
    }
    MarkDirty(pX, pY, pWidth, pHeight);
}

// Scales that round to the same pixel size share a raster: a width of 100 is 150 pixels at both
// 1.501 and 1.504. The lower clamp keeps a tiny scale from giving an empty surface, the upper one
// bounds the memory. Width and height have 32 bits each in the key, so different sizes cannot
// collide.
uint64_t Sprite::RasterKey(float pScale, int& pWidth, int& pHeight) const {
    pWidth = std::clamp(static_cast<int>(std::lround(mSize.x * pScale)), 1, 8192);
    pHeight = std::clamp(static_cast<int>(std::lround(mSize.y * pScale)), 1, 8192);
    return (static_cast<uint64_t>(pWidth) << 32) | static_cast<uint32_t>(pHeight);
}

// Takes over pSurface. The map owns the raster, so the returned pointer holds until a later call
// evicts it or ReleaseRasters clears the map. pKey must not be in the map yet: the raster there
// would be destroyed under those still using it.
Sprite::Raster* Sprite::AddRaster(uint64_t pKey, SDL_Surface* pSurface, std::unique_ptr<Measure> pMeasure,
                                  std::optional<PixelRect> pContent) {
    while (mVectorRasters.size() >= kMaxVectorRasters) {
        auto oldest = std::min_element(mVectorRasters.begin(), mVectorRasters.end(),
                                       [](auto& a, auto& b) { return a.second->lastUse < b.second->lastUse; });
        mVectorRasters.erase(oldest);
    }
    auto raster = std::make_unique<Raster>();
    raster->surface = pSurface;
    raster->measure = std::move(pMeasure);
    raster->content = pContent;
    raster->lastUse = ++mNextRasterUse;
    Raster* raw = raster.get();
    mVectorRasters[pKey] = std::move(raster);
    return raw;
}

// Takes the result of PrepareAsync into the sprite, waiting if the worker is still busy, so a draw
// right after PrepareAsync can block for the whole raster.
void Sprite::JoinPrepared() {
    if (!mPrepared.valid()) return;
    mPreparedSurvivedRelease = false;
    Prepared prepared = mPrepared.get();
    // Only the cooked rasters are given up; RasterForScale then goes on to draw the size from the
    // SVG.
    if (prepared.cookedDamaged) {
        LogDamagedCooked(*mCooked, prepared.error);
        mCooked.reset();
        return;
    }
    // Kept even if the raster failed: the text was moved to the worker, so this document is all
    // that is left of the picture.
    if (prepared.document) mSvg = std::move(prepared.document);
    if (!prepared.error.empty()) Log::Error(prepared.error);
    if (prepared.surface) {
        if (mVectorRasters.count(mPreparedKey))
            SDL_FreeSurface(prepared.surface);
        else
            AddRaster(mPreparedKey, prepared.surface, std::move(prepared.measure), prepared.content);
    }
}

// Starts on a worker the decode that a draw at this scale and frame would do itself, so that
// several sprites can decode at once. It does not rasterise SVG. The next RasterForScale call
// takes the result if the size matches and discards it if not.
void Sprite::DecodeAheadForDraw(float pScale, uint64_t pFrame) {
    if (!mVector || !mCooked || mDecodingAhead.valid() || !(pScale > 0)) return;
    int width = 0, height = 0;
    uint64_t key = RasterKey(pScale, width, height);
    // Only where the draw would decode: no raster of that size yet, no raster asked for already on its way, and no
    // size still settling (stretched from the nearest raster meanwhile).
    if (mVectorRasters.count(key) || mPrepared.valid()) return;
    if (pFrame != 0 && !mVectorRasters.empty() && pFrame - mLastRasterFrame < kSettleFrames) return;
    const CookedRasters::Entry* entry = mCooked->Find(width, height);
    if (!entry) return;
    mDecodingAheadKey = key;
    // The worker has its own hold on the cooked rasters and a copy of the entry, so mCooked may be
    // reset meanwhile.
    mDecodingAhead =
        TaskThreads::Run([cooked = mCooked, entry = *entry] { return DecodeCookedSurface(*cooked, entry); });
}

// Makes the raster for a later use on a worker, one at a time: a call while one is pending does
// nothing. The worker decodes a cooked raster, parses the stored text and draws it, or draws the
// document already parsed, in that order of choice.
void Sprite::PrepareAsync(float pScale) {
    // Written as a negation so that a NaN scale is refused too.
    if (!mVector || mPrepared.valid() || !(pScale > 0)) return;
    int width = 0, height = 0;
    uint64_t key = RasterKey(pScale, width, height);
    if (mVectorRasters.count(key)) return;
    if (const CookedRasters::Entry* entry = mCooked ? mCooked->Find(width, height) : nullptr) {
        mPreparedKey = key;
        mPrepared = TaskThreads::Run([cooked = mCooked, entry = *entry] {
            Prepared prepared = DecodeCookedSurface(*cooked, entry);
            prepared.cookedDamaged = prepared.surface == nullptr;
            return prepared;
        });
        return;
    }
    // Neither is left once parsing has failed, so there is nothing to draw.
    if (!mSvg && mSvgText.empty()) return;
    SDL_Surface* surface = NewArgbSurface(width, height);
    if (!surface) return;
    mPreparedKey = key;
    if (!mSvg) {
        // Not parsed yet: the worker parses it too (the first parse also loads the SVG library).
        mPrepared = TaskThreads::Run([text = std::move(mSvgText), surface, name = mName] {
            Prepared prepared;
            std::string reason;
            prepared.document = SvgDocument::Parse(text, reason);
            if (!prepared.document) {
                prepared.error = "Picture cannot be read: " + name + ": " + reason;
                SDL_FreeSurface(surface);
                return prepared;
            }
            prepared.surface = surface;
            if (!RasteriseSvgInto(*prepared.document, surface, name, prepared.error)) {
                SDL_FreeSurface(surface);
                prepared.surface = nullptr;
            }
            prepared.measure = MeasureSurface(prepared.surface);
            return prepared;
        });
        // A moved-from string has an unspecified value, while EnsureDocument and this method test
        // for an empty one.
        mSvgText.clear();
        mSvgText.shrink_to_fit();
        return;
    }
    // The worker borrows the document. Until JoinPrepared or the destructor has taken the result,
    // nothing else may render with it or replace it.
    mPrepared = TaskThreads::Run([document = mSvg.get(), surface, name = mName] {
        Prepared prepared;
        prepared.surface = surface;
        if (!RasteriseSvgInto(*document, surface, name, prepared.error)) {
            SDL_FreeSurface(surface);
            prepared.surface = nullptr;
        }
        prepared.measure = MeasureSurface(prepared.surface);
        return prepared;
    });
}

// Finds or makes the raster for a scale. A pixel sprite has just the one; a vector sprite tries a
// raster of the exact size, the nearest one while the size is changing, a cooked one, then the
// SVG. pFrame 0 skips the stretching and so asks for the exact size. Null means the picture cannot
// be drawn.
Sprite::Raster* Sprite::RasterForScale(float pScale, uint64_t pFrame) {
    if (mPixels) return mPixels.get();
    if (!mVector) return nullptr;
    mLastScale = pScale;
    // Comes before the lookup because the prepared raster may be the one wanted, and before any
    // use of the document, which the worker may still hold.
    JoinPrepared();
    int width = 0, height = 0;
    uint64_t key = RasterKey(pScale, width, height);
    // A raster decoded ahead is taken only where this draw decodes one of its size; otherwise it goes unused.
    struct DropUnused {
        // Acts at every return below. Once the decode has been taken, its future is invalid and
        // nothing is dropped.
        Sprite& sprite;
        ~DropUnused() { sprite.DropDecodedAhead(); }
    } dropUnused{*this};
    if (auto it = mVectorRasters.find(key); it != mVectorRasters.end()) {
        it->second->lastUse = ++mNextRasterUse;
        return it->second.get();
    }
    // A size that keeps changing: stretch the nearest raster until the size settles.
    if (pFrame != 0 && !mVectorRasters.empty() && pFrame - mLastRasterFrame < kSettleFrames) {
        // Counted from the last raster made, not the last change of size, so a long zoom still
        // gets sharper now and then: if kSettleFrames were 8, a raster made in frame 100 would be
        // stretched through frame 107 and frame 108 could make a new one.
        Raster* nearest = nullptr;
        float best = 0;
        for (auto& [k, raster] : mVectorRasters) {
            // Compares by ratio rather than difference: for a width of 100, rasters of 50 and 200
            // both miss by log 2, about 0.69.
            float miss = std::fabs(std::log(static_cast<float>(raster->surface->w) / static_cast<float>(width)));
            if (!nearest || miss < best) nearest = raster.get(), best = miss;
        }
        nearest->lastUse = ++mNextRasterUse;
        return nearest;
    }
    Prepared cooked;
    // mCooked is tested as well because JoinPrepared may just have given it up.
    if (mDecodingAhead.valid() && mDecodingAheadKey == key && mCooked) {
        cooked = mDecodingAhead.get();
        if (!cooked.surface) {
            LogDamagedCooked(*mCooked, cooked.error);
            mCooked.reset();
        }
    } else {
        cooked = DecodeCooked(width, height);
    }
    if (cooked.surface) {
        mLastRasterFrame = pFrame;
        return AddRaster(key, cooked.surface, std::move(cooked.measure), cooked.content);
    }
    if (!EnsureDocument()) return nullptr;
    std::string error;
    SDL_Surface* surface = NewArgbSurface(width, height);
    if (!surface) {
        Log::Error("Picture cannot be rasterised: " + mName);
        return nullptr;
    }
    double rasterStart = FrameProfile::Enabled() ? FrameProfile::ThreadCpuMs() : 0;
    bool drawn = RasteriseSvgInto(*mSvg, surface, mName, error);
    if (FrameProfile::Enabled())
        FrameProfile::AddCallback("svg raster", mName, FrameProfile::ThreadCpuMs() - rasterStart);
    if (!error.empty()) Log::Error(error);
    if (!drawn) {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    mLastRasterFrame = pFrame;
    // Passes no measure, so Texture() scans these pixels at their first use.
    return AddRaster(key, surface);
}

// Frees what can be made again; a pixel sprite is left alone, since its raster is the only copy.
// Surfaces and views obtained from the sprite's rasters are invalid afterwards. JoinPrepared may
// add one more raster, which the clear below frees, but a document parsed by the worker is kept.
void Sprite::ReleaseRasters() {
    if (!mVector) return;
    // A raster being prepared for the next use survives one release (the others go); one still not taken in at the
    // next release was prepared for a use that never came, and goes too.
    if (mPrepared.valid() && !mPreparedSurvivedRelease)
        mPreparedSurvivedRelease = true;
    else
        JoinPrepared();
    DropDecodedAhead();
    mVectorRasters.clear();
    mLastRasterFrame = 0;
}

// Counts surfaces, gray copies and premultiplied pixels, not textures or rasters still with a
// worker. A packed 100x50 raster is 20000 bytes, and 40000 with its gray copy.
size_t Sprite::RasterBytes() const {
    auto bytes = [](const Raster& r) {
        size_t total = 0;
        for (const SDL_Surface* s :
             {static_cast<const SDL_Surface*>(r.surface), static_cast<const SDL_Surface*>(r.gray)})
            if (s) total += static_cast<size_t>(s->pitch) * static_cast<size_t>(s->h);
        return total + r.premultiplied.size() * sizeof(uint32_t);
    };
    size_t total = mPixels ? bytes(*mPixels) : 0;
    for (auto& [key, raster] : mVectorRasters)
        total += bytes(*raster);
    return total;
}

// Frame 0 gets a vector sprite's exact size at once instead of a stretched raster. The surface
// stays the sprite's and can go when another size is added.
const SDL_Surface* Sprite::RasterFor(float pScale) {
    Raster* r = RasterForScale(pScale, 0);
    return r ? r->surface : nullptr;
}

// Cooked rasters carry the box of their visible pixels; for others the whole raster is given.
PixelRect Sprite::RasterContent(float pScale) {
    Raster* r = RasterForScale(pScale, 0);
    if (!r) return {};
    return r->content.value_or(PixelRect{0, 0, r->surface->w, r->surface->h});
}

// Brings the raster's slot up to date for this target and describes it in a view. The view's
// texture is null until MakeTexture has been called on the slot. Its pointers lead into the
// raster, so it must not be used after that raster is evicted or released.
TextureView Sprite::Texture(const DrawTarget& pTarget, float pScale, bool pGray, bool pCpuPixels) {
    Raster* r = RasterForScale(pScale, pTarget.FrameNumber());
    if (!r) return {};
    SDL_Surface* source = r->surface;
    if (pGray) {
        if (!r->gray) r->gray = NewArgbSurface(source->w, source->h);
        if (!r->gray) return {};
        if (r->grayStale) {
            FillGray(source, r->gray);
            // The gray copy is redone whole, so its slot starts over with a new revision instead
            // of following the dirty rectangle.
            r->grayTexture.Release();
            r->grayStale = false;
        }
        source = r->gray;
    }
    TextureSlot& slot = pGray ? r->grayTexture : r->texture;
    if (slot.known && slot.device != pTarget.DeviceId()) slot.Release();
    slot.renderer = pTarget.Renderer();
    slot.source = source;
    slot.name = &mName;
    if (!slot.known) {
        slot.known = true;
        slot.revision = NextTextureRevision();
        slot.changedSince = 0;
        slot.device = pTarget.DeviceId();
        if (!pGray && r->measure && !r->dirty) {
            // Measured where the pixels were made.
            slot.opaque = r->measure->opaque;
            slot.tiles = std::move(r->measure->tiles);
            slot.tileColumns = r->measure->tileColumns;
            slot.tileRows = r->measure->tileRows;
        } else {
            slot.opaque = IsOpaque(source, 0, 0, source->w, source->h);
            if (!slot.opaque) slot.MeasureTiles(source, 0, 0, source->w, source->h);
        }
        if (!pGray) r->measure.reset();
        // Changes up to now need no upload of their own, as MakeTexture sends the whole source.
        if (!pGray) r->dirty = false;
    } else if (!pGray && r->dirty) {
        SDL_Rect rect{r->dirtyX0, r->dirtyY0, r->dirtyX1 - r->dirtyX0, r->dirtyY1 - r->dirtyY0};
        // Without a texture there is nothing to patch; a later MakeTexture reads the current
        // pixels.
        if (slot.texture) {
            const uint8_t* start = static_cast<const uint8_t*>(source->pixels) + rect.y * source->pitch + rect.x * 4;
            SDL_UpdateTexture(slot.texture, &rect, start, source->pitch);
        }
        // Records that only this rectangle differs from the revision handed out before, so whoever
        // drew that revision can limit the redraw to it.
        slot.changedSince = slot.revision;
        slot.changed = {rect.x, rect.y, rect.w, rect.h};
        slot.revision = NextTextureRevision();
        // Once transparent, a texture stays blended (finding it opaque again would need a full scan).
        if (slot.opaque) slot.opaque = IsOpaque(source, rect.x, rect.y, rect.w, rect.h);
        // A slot that has just stopped being opaque has no tiles, so MeasureTiles covers the whole
        // surface despite the rectangle.
        if (!slot.opaque) slot.MeasureTiles(source, r->dirtyX0, r->dirtyY0, r->dirtyX1, r->dirtyY1);
        r->dirty = false;
    }
    TextureView view{slot.texture, &slot, source->w, source->h, slot.opaque, slot.Occupancy(), slot.revision, {}};
    view.pixels = static_cast<const uint32_t*>(source->pixels);
    view.pitch = source->pitch;
    view.changedSince = slot.changedSince;
    view.changed = slot.changed;
    if (pCpuPixels && !pGray) {
        // Made on demand and reused until MarkDirty empties it. The view gets the size without the
        // border, although the data begins with it.
        if (r->premultiplied.empty()) Premultiply(source, r->premultiplied);
        view.cpu = {r->premultiplied.data(), source->w, source->h};
    }
    return view;
}

} // namespace engine
