// Pictures: PNG or SVG files by resource path, or CPU pixel buffers; textures are made on demand for the renderer.
#pragma once

#include <cstdint>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/CookedRasters.h"
#include "engine/render/DrawTarget.h"

struct SDL_Renderer;
struct SDL_Surface;

namespace engine {

class SvgDocument;

// A sprite has a size in canvas units (its native size). A PNG's size is its pixel size; an SVG's size is its
// intrinsic size (one SVG pixel per unit) and it is rasterised at the pixel size it is drawn at, so that it is
// copied without resampling; a size cooked at build time (CookedRasters) is decoded instead, and the SVG itself is
// parsed only when another size is asked for. While that size keeps changing (a scale tween) the nearest raster is
// stretched, and a new raster is made at most every kSettleFrames frames; a few rasters are kept per sprite. Pixel
// sprites keep their pixels on the CPU (ARGB8888, straight alpha, top row first); writing a region marks it for upload,
// and only that region is sent to the texture at the next draw. Most draws blend a raster's own pixels into the frame;
// its SDL texture is made (and filled) only for a draw that needs one.
class Sprite {
public:
    // World units per canvas unit is 1 / kUnitsPerWorldUnit (23 world units span the 1920-unit canvas height).
    static constexpr float kUnitsPerWorldUnit = 1920.0f / 23.0f;

    // Nine-slice borders in canvas units.
    struct Border {
        float left = 0, bottom = 0, right = 0, top = 0;
        bool IsZero() const { return left <= 0 && bottom <= 0 && right <= 0 && top <= 0; }
        // The border as a sliced image of pWidth x pHeight draws it: each pair of sides shrunk to fit its span.
        Border FittedTo(float pWidth, float pHeight) const {
            Border fitted = *this;
            if (left + right > pWidth) {
                const float f = pWidth / (left + right);
                fitted.left *= f, fitted.right *= f;
            }
            if (bottom + top > pHeight) {
                const float f = pHeight / (bottom + top);
                fitted.bottom *= f, fitted.top *= f;
            }
            return fitted;
        }
    };

    // A picture by resource path ("Image/Level/1/Idle" finds .svg, else .png). Shared while in use.
    // A missing or unreadable picture logs an error and yields none.
    static std::shared_ptr<Sprite> Load(std::string_view pPath);
    static std::shared_ptr<Sprite> LoadFile(const std::filesystem::path& pFile);
    // Called as a scene is unloaded: the pictures loaded by path that hold pixels, at most kKeptAcrossScenesBytes
    // each (the interface's, not the levels'), stay loaded with their rasters and textures until the next scene is
    // unloaded, so that the next scene finds them ready rather than reading and rasterising them again. Those the
    // next scene does not use go at the following change.
    static constexpr size_t kKeptAcrossScenesBytes = size_t(2) << 20;
    static void KeepSmallPicturesAcrossSceneChange();
    // False for a picture whose pixels another owner manages (a cache that releases them at its own times).
    void SetKeptAcrossScenes(bool pKept) { mKeptAcrossScenes = pKept; }
    static size_t KeptAcrossScenes();
    static std::shared_ptr<Sprite> FromSvg(std::string_view pSvgText, std::string pName);
    // A pixel sprite, transparent unless pixels are given (pArgb holds pWidth x pHeight values, rows top first).
    static std::shared_ptr<Sprite> FromPixels(int pWidth, int pHeight, const uint32_t* pArgb = nullptr,
                                              std::string pName = {});
    // Takes ownership of an ARGB8888 surface; pSize is its size in canvas units.
    static std::shared_ptr<Sprite> FromSurface(SDL_Surface* pSurface, Vec2 pSize, std::string pName = {});

    Sprite(const Sprite&) = delete;
    Sprite& operator=(const Sprite&) = delete;
    ~Sprite();

    const std::string& Name() const { return mName; }
    Vec2 Size() const { return mSize; }
    void SetSize(Vec2 pSize) { mSize = pSize; }
    bool IsVector() const { return mVector; }
    Border GetBorder() const { return mBorder; }
    void SetBorder(Border pBorder) { mBorder = pBorder; }

    // Pixels of a raster sprite; 0 / nullptr for an SVG.
    int PixelWidth() const;
    int PixelHeight() const;
    uint32_t* Pixels();
    const uint32_t* Pixels() const;
    uint32_t PixelAt(int pX, int pY) const;
    // Call after changing Pixels() directly: the region to upload (clipped to the sprite).
    void MarkDirty(int pX, int pY, int pWidth, int pHeight);
    // Copies a block (pSourceStride values per source row) into the pixels and marks it for upload.
    void WritePixels(int pX, int pY, int pWidth, int pHeight, const uint32_t* pSource, int pSourceStride);

    static constexpr uint64_t kSettleFrames = 12;

    // An SVG starts rasterising for pScale on a worker thread, so that a later draw at that scale finds it ready
    // (it waits for the worker if it is not done yet). Does nothing for pixel sprites or a scale already made.
    void PrepareAsync(float pScale);
    // A raster asked for by PrepareAsync is on its way (the next draw takes it in).
    bool IsPreparing() const { return mPrepared.valid(); }
    // For a draw coming in frame pFrame at pScale: when that draw would decode a cooked raster, the decoding starts
    // now on a worker and the draw takes its result instead of decoding (a draw of another size drops it unused).
    void DecodeAheadForDraw(float pScale, uint64_t pFrame);
    // The scale of the last raster asked for (0 before any): a picture of the same kind is drawn alike.
    float LastScale() const { return mLastScale; }

    // An SVG drops its rasters and their textures (made again when it is drawn next); pixel sprites keep theirs. A
    // raster being prepared survives one release, not two.
    void ReleaseRasters();
    // Bytes of pixels this sprite holds on the CPU (rasters, grey copies).
    size_t RasterBytes() const;

    // Finds now which tiles of a pixel sprite's pixels are empty, opaque or mixed (what its first draw would find), so
    // that a picture made on a worker is handed over ready to draw. Call before the sprite is shared.
    void MeasurePixels();

    // The pixels drawn at pScale pixels per canvas unit (an SVG is rasterised for that scale).
    const SDL_Surface* RasterFor(float pScale);
    // A rectangle of RasterFor(pScale) outside which every pixel is known to be 0 (transparent black): the box a
    // cooked raster was decoded into, else the whole raster (empty when there is none).
    PixelRect RasterContent(float pScale);
    // The texture for drawing at pScale target pixels per unit, grey when asked; empty when it cannot be made.
    // pCpuPixels: the view also carries the raster's premultiplied, bordered pixels (kept until the raster changes)
    // for drawing it rotated in place.
    TextureView Texture(const DrawTarget& pTarget, float pScale, bool pGray = false, bool pCpuPixels = false);

private:
    // What a draw knows of a raster's pixels (revision, changes, tiles) from its first draw on; the SDL texture is
    // made and filled only when a draw takes one of SDL's own paths.
    struct TextureSlot final : TextureMaker {
        bool known = false; // revision, opaque and tiles describe the pixels
        SDL_Texture* texture = nullptr;
        SDL_Renderer* renderer = nullptr;
        const SDL_Surface* source = nullptr;
        const std::string* name = nullptr;
        uint64_t device = 0;
        bool opaque = false;
        std::vector<uint8_t> tiles; // TileOccupancy of the uploaded pixels
        uint64_t revision = 0;      // of the uploaded pixels
        uint64_t changedSince = 0;  // the pixels differ from those of this revision only inside changed
        PixelRect changed;
        int tileColumns = 0, tileRows = 0;
        SDL_Texture* MakeTexture() override;
        void Release();
        void MeasureTiles(const SDL_Surface* pSource, int pX0, int pY0, int pX1, int pY1);
        TileOccupancy Occupancy() const;
    };
    // Opacity and tiles of a raster found before its first draw (on the worker that made it).
    struct Measure {
        bool opaque = false;
        std::vector<uint8_t> tiles;
        int tileColumns = 0, tileRows = 0;
    };
    struct Raster {
        SDL_Surface* surface = nullptr;
        std::unique_ptr<Measure> measure; // until the first draw takes it
        SDL_Surface* gray = nullptr;
        TextureSlot texture;
        TextureSlot grayTexture;
        bool dirty = false;
        int dirtyX0 = 0, dirtyY0 = 0, dirtyX1 = 0, dirtyY1 = 0;
        bool grayStale = true;
        std::vector<uint32_t> premultiplied; // bordered, see PaddedPixels; empty until asked for or when stale
        uint64_t lastUse = 0;
        std::optional<PixelRect> content; // outside it every pixel is 0, when known
        ~Raster();
    };

    Sprite() = default;
    struct Prepared {
        SDL_Surface* surface = nullptr;
        std::unique_ptr<SvgDocument> document; // parsed by the worker when it was not yet
        std::string error;
        bool cookedDamaged = false;
        std::unique_ptr<Measure> measure;
        std::optional<PixelRect> content;
    };
    // A cooked raster decoded into a new surface, measured; no surface, with the error, when it cannot be.
    static Prepared DecodeCookedSurface(const CookedRasters& pCooked, const CookedRasters::Entry& pEntry);
    // What the first draw of these pixels finds (any thread).
    static std::unique_ptr<Measure> MeasureSurface(const SDL_Surface* pSurface);

    Raster* RasterForScale(float pScale, uint64_t pFrame);
    uint64_t RasterKey(float pScale, int& pWidth, int& pHeight) const;
    Raster* AddRaster(uint64_t pKey, SDL_Surface* pSurface, std::unique_ptr<Measure> pMeasure = nullptr,
                      std::optional<PixelRect> pContent = std::nullopt);
    // Takes in the worker's raster (and the document, when the worker parsed it), waiting for it; afterwards the SVG
    // handle is the main thread's again.
    void JoinPrepared();
    // Parses the SVG kept as text while cooked rasters stood in for it; false (logged) when it cannot be.
    bool EnsureDocument();
    // The cooked raster of that size, decoded; none when there is none (or it is damaged: logged, and the cooked
    // rasters are not used again).
    Prepared DecodeCooked(int pWidth, int pHeight);

    std::string mName;
    Vec2 mSize;
    Border mBorder;
    bool mVector = false;
    std::unique_ptr<SvgDocument> mSvg;
    std::string mSvgText; // until parsed
    std::shared_ptr<const CookedRasters> mCooked;
    std::unique_ptr<Raster> mPixels;
    std::map<uint64_t, std::unique_ptr<Raster>> mVectorRasters;
    uint64_t mNextRasterUse = 0;
    uint64_t mLastRasterFrame = 0;
    float mLastScale = 0;
    bool mKeptAcrossScenes = true;
    std::future<Prepared> mPrepared;
    uint64_t mPreparedKey = 0;
    bool mPreparedSurvivedRelease = false;
    // The cooked raster being decoded for the next draw, and its key.
    std::future<Prepared> mDecodingAhead;
    uint64_t mDecodingAheadKey = 0;
    // Waits for the raster decoded ahead and frees it.
    void DropDecodedAhead();
};

} // namespace engine
