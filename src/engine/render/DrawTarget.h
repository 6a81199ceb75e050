// Drawing primitives on an SDL renderer: textured and plain quads and polygons, clipping, live-device tracking.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/SparePixels.h"

struct SDL_Renderer;
struct SDL_Color;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

// Pixel rectangle of the draw target (origin top-left, y down).
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool Empty() const { return w <= 0 || h <= 0; }
    PixelRect Intersect(const PixelRect& pOther) const;
    constexpr bool operator==(const PixelRect&) const = default;
};

// What the square tiles of a texture hold (row-major, one byte per tile): nothing visible, some translucent
// pixels, or only opaque ones.
struct TileOccupancy {
    static constexpr int kTileSize = 64;
    static constexpr uint8_t kEmpty = 0, kMixed = 1, kOpaque = 2;
    const uint8_t* tiles = nullptr;
    int columns = 0;
    int rows = 0;
    // Some tile is empty or opaque: copying tile runs beats blending the whole texture.
    bool worthSplitting = false;
};

// The pixels of a texture on the CPU, premultiplied ARGB8888, with a one-pixel transparent border around them
// (stride = width + 2 values per row): what an in-place transformed copy samples.
struct PaddedPixels {
    const uint32_t* pixels = nullptr; // the border's top-left value
    int width = 0;                    // of the picture, border excluded
    int height = 0;
    explicit operator bool() const { return pixels != nullptr; }
};

// Texture coordinates: u from left to right, v from top to bottom, 0..1.
struct UvRect {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    bool operator==(const UvRect&) const = default;
};

// A vertex of a coloured triangle mesh, in target pixels.
struct ColorVertex {
    Vec2 position;
    Color color;
};

// Four corners in target pixels, in the order bottom-left, top-left, top-right, bottom-right of the drawn element.
struct Quad {
    Vec2 p[4];
    bool operator==(const Quad&) const = default;
};

// What a rotated picture's copy drew last: its bounding box of premultiplied pixels (untinted), and what they were
// made from.
// Drawn again while nothing of that changes (a picture turned in steps), it costs a blend instead of a resampling.
struct TurnedCopy {
    struct Key {
        Quad quad;
        UvRect uv;
        Color color;
        uint64_t revision = 0;
        PixelRect box;
        bool operator==(const Key&) const = default;
    };
    Key key;
    bool valid = false;
    SparePixels pixels;     // key.box.w x key.box.h, only spans written
    std::vector<int> spans; // per row: first and end column of its visible pixels
    int rowsSampled = 0;    // rows of key.box sampled so far (a copy sampled ahead may be part done)
};

// Makes a picture's SDL texture (its pixels uploaded) when a draw first takes one of SDL's own paths; copies
// blended in place from the picture's pixels never need it.
class TextureMaker {
public:
    // The texture, made on the first call; none (logged) when it cannot be made.
    virtual SDL_Texture* MakeTexture() = 0;

protected:
    ~TextureMaker() = default;
};

// A texture and its size in pixels.
struct TextureView {
    // The texture when made; otherwise maker makes it when a draw needs it.
    SDL_Texture* texture = nullptr;
    TextureMaker* maker = nullptr;
    int width = 0;
    int height = 0;
    // Every pixel is opaque: drawn at full alpha it is copied without blending (much faster).
    bool opaque = false;
    // When known: a copy at the texture's own size skips wholly transparent tiles and copies opaque ones unblended.
    TileOccupancy occupancy;
    // Changes whenever the texture's pixels may have changed (a new texture, an upload): unique per process.
    uint64_t revision = 0;
    // When given, a rotated or sheared copy is blended straight into the frame's pixels from these (bilinear).
    PaddedPixels cpu;
    // With cpu pixels: where the transformed copy is kept between frames (none: sampled every time).
    TurnedCopy* turned = nullptr;
    // With turned: where the copy of the next drawing is sampled ahead, part by part (see SampleTurnedAhead).
    TurnedCopy* ahead = nullptr;
    // When known: the pixels the texture holds (ARGB8888, straight alpha, pitch bytes a row); an unscaled copy is
    // then blended straight into the frame's pixels from these.
    const uint32_t* pixels = nullptr;
    int pitch = 0;
    // When not 0: the pixels differ from those the texture held at revision changedSince only inside changed
    // (texture pixels), so a frame that drew it then needs only that part drawn again.
    uint64_t changedSince = 0;
    PixelRect changed;
    explicit operator bool() const { return texture != nullptr || maker != nullptr; }
    // The same for every view of one picture's pixels while its texture lives (the texture, or what makes it).
    const void* Identity() const { return maker ? static_cast<const void*>(maker) : texture; }
    // The texture, made now if need be (none when it cannot be made).
    SDL_Texture* Sdl() const { return texture ? texture : maker ? maker->MakeTexture() : nullptr; }
};

// One draw call of a recorded frame: what its pixels depend on and which target pixels it can change.
struct DrawCallRecord {
    uint64_t signature = 0; // everything the drawn pixels depend on, the clip included
    uint64_t layout = 0;    // the same but for the texture's revision (the signature when there is no texture)
    PixelRect box;          // target pixels the call may change, its clip applied
    // Drawn with its clip narrowed, the call changes exactly the pixels it changes unclipped inside the narrower
    // clip (fills, unscaled copies). Other calls (resampled, turned, triangles) are only drawn as they were when
    // the narrower clip holds their whole box.
    bool clippable = false;
    uint64_t revision = 0;     // of the texture drawn (0: none)
    uint64_t changedSince = 0; // the texture's pixels differ from those of this revision only inside changed
    PixelRect changed;         // target pixels, within box (clippable copies only)
};

// A new texture revision (see TextureView::revision).
uint64_t NextTextureRevision();

// Textures belong to one renderer. Each opened renderer gets a new id; textures remember the id they were made
// for, so a texture of a closed renderer is never used or freed again.
uint64_t LiveRenderDeviceId();
uint64_t BeginRenderDevice();
void EndRenderDevice(uint64_t pId);

// Blends one colour over a rectangle of an ARGB8888 surface (straight alpha, pAlpha 1..254) with the same integer
// arithmetic as SDL's software renderer, several pixels at a time; the rectangle must lie inside the surface.
void BlendFillArgb(SDL_Surface* pSurface, const PixelRect& pRect, uint8_t pRed, uint8_t pGreen, uint8_t pBlue,
                   uint8_t pAlpha);

class DrawTarget {
public:
    // In-place translucent fills and tile-run copies (on by default); off, everything is drawn by SDL as a whole,
    // so that benchmarks can set the two side by side.
    static void SetDrawShortcuts(bool pOn);
    // Off: SampleTurnedAhead does nothing, each turned copy is sampled in the frame that draws it (benchmarks).
    static void SetSampleAhead(bool pOn);
    DrawTarget(SDL_Renderer* pRenderer, uint64_t pDeviceId, int pWidth, int pHeight);

    SDL_Renderer* Renderer() const { return mRenderer; }
    uint64_t DeviceId() const { return mDeviceId; }
    // Number of the frame being drawn (0 outside a display's frames): lets caches tell animation from stillness.
    uint64_t FrameNumber() const { return mFrameNumber; }
    void SetFrameNumber(uint64_t pFrame) { mFrameNumber = pFrame; }
    // The ARGB8888 surface a software renderer draws into: translucent fills are then blended straight into it.
    void SetFramePixels(SDL_Surface* pFrame) { mFrame = pFrame; }
    SDL_Surface* FramePixels() const { return mFrame; }
    // With the drawing shortcuts on and the frame's pixels known: pixels may be copied into and out of the frame.
    bool CanCopyFrame() const;
    // Copies the whole frame into pOut (Width() x Height() values) or back from it (within the damage rectangles
    // when they are set), after the queued drawing.
    void CopyFrameOut(uint32_t* pOut);
    void CopyFrameIn(const uint32_t* pIn);

    // While recording nothing is drawn: every draw call (with its clip) is folded into a signature instead, so two
    // recordings that would draw the same pixels give the same signature. With pCalls, each call that can change a
    // pixel is also appended to it, with the box it can change.
    void BeginRecording(std::vector<DrawCallRecord>* pCalls = nullptr);
    uint64_t EndRecording();
    bool Recording() const { return mRecording; }
    // Recording: the whole target is overwritten by a kept frame that pSignature describes (see CopyFrameIn).
    void RecordFrameCopy(uint64_t pSignature);
    // On: SampleTurnedAhead works while recording (with the recorded clips) and does nothing while drawing, for a
    // frame that is recorded before it is drawn in parts or not at all.
    void SetSampleAheadWhenRecording(bool pOn) { mSampleAheadWhenRecording = pOn; }
    // Limits drawing to these rectangles (empty: no limit): each call is drawn once per rectangle its box meets,
    // clipped to it, and a clear or a frame copy fills only them. Kept by pointer until the next call.
    void SetDamage(std::span<const PixelRect> pRects) { mDamage = pRects; }
    // Where the frame's owner keeps what it knows of the frame's pixels between frames: one ARGB value every pixel
    // holds (none: not known). A clear to that value then writes nothing; every other drawing forgets it.
    void TrackUniformFill(std::optional<uint32_t>* pUniform) { mUniform = pUniform; }
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }

    // Screen point (origin bottom-left) to target pixel (origin top-left).
    Vec2 ScreenToTarget(Vec2 pScreen) const { return {pScreen.x, static_cast<float>(mHeight) - pScreen.y}; }

    // Restricts drawing to pClip (none: the whole target). Draw calls with an empty clip draw nothing.
    void SetClip(std::optional<PixelRect> pClip);
    std::optional<PixelRect> Clip() const { return mClip; }
    PixelRect Bounds() const { return {0, 0, mWidth, mHeight}; }

    void Clear(Color pColor);
    // A quad filled with one colour (alpha blended).
    void FillQuad(const Quad& pQuad, Color pColor);
    // A texture region mapped onto a quad, tinted by pColor (alpha blended).
    void DrawQuad(const Quad& pQuad, const TextureView& pTexture, const UvRect& pUv, Color pColor);
    // A polygon that is star-shaped around its first vertex (a fan), optionally textured.
    void DrawFan(std::span<const Vec2> pPoints, std::span<const Vec2> pUvs, const TextureView* pTexture, Color pColor);
    // Untextured triangles (three indices each) with a colour per vertex, alpha blended.
    void DrawTriangles(std::span<const ColorVertex> pVertices, std::span<const int> pIndices);
    // Samples part of the turned copy that DrawQuad with these arguments would draw into pTexture.ahead, about
    // 1 / pDrawsLeft of what is left of it: a picture turned in steps spreads each step's resampling over the
    // frames before it. Drawing nothing itself, it only works where DrawQuad would blend a turned copy.
    void SampleTurnedAhead(const Quad& pQuad, const TextureView& pTexture, const UvRect& pUv, Color pColor,
                           int pDrawsLeft);

private:
    // Where a textured quad lands: its target box (clip applied), whether drawing part of it draws the same
    // pixels there (see DrawCallRecord::clippable), whether it is an unscaled copy and, if so, target minus
    // texture coordinates.
    struct Placement {
        PixelRect box;
        bool clippable = false;
        bool unscaled = false;
        int offsetX = 0, offsetY = 0;
    };
    Placement PlaceQuad(const Quad& pQuad, const TextureView& pTexture, const UvRect& pUv) const;
    // Pixels that drawing around these points can change: their bounds grown by a pixel, clip applied.
    PixelRect PointsBox(const Vec2* pPoints, size_t pCount, size_t pStride) const;
    PixelRect ClipArea() const { return mClip ? mClip->Intersect(Bounds()) : Bounds(); }
    // With damage rectangles set (and not already inside one): runs pDraw clipped to each rectangle that pBox
    // meets and returns true; false when drawing is not limited.
    template <typename F> bool DrawInDamage(const PixelRect& pBox, F&& pDraw);
    void EndCall(const PixelRect& pBox, bool pClippable, const uint64_t* pLayout = nullptr,
                 const TextureView* pTexture = nullptr, const Placement* pPlacement = nullptr);
    enum class TurnFit { NotParallelogram, Nothing, Drawable };
    // Whether a quad can be drawn as a turned copy, and the frame pixels it covers.
    TurnFit FitTurned(const Quad& pQuad, PixelRect& pBox) const;
    void CopyByTiles(const TextureView& pTexture, const PixelRect& pSource, float pX, float pY,
                     const SDL_Color& pColor);
    // A texture region on a parallelogram, sampled bilinearly from its CPU pixels and blended in place.
    bool BlendTransformed(const Quad& pQuad, const TextureView& pTexture, const UvRect& pUv, Color pColor);
    // Recording with sampling ahead: a copy sampled ahead for this drawing becomes its kept copy before the next
    // turn is sampled ahead over it.
    void TakeSampledAhead(const Quad& pQuad, const TextureView& pTexture, const UvRect& pUv, Color pColor);
    // The part of a kept turned copy inside pPart.
    // pTint: the colour the copy is drawn with (its pixels are kept untinted).
    void BlendCopy(const TurnedCopy& pCopy, const PixelRect& pPart, Color pTint);
    // Samples the copy's rows not yet sampled and blends it as BlendCopy does, band by band.
    void SampleAndBlendCopy(TurnedCopy& pCopy, const PaddedPixels& pCpu, const PixelRect& pPart, Color pTint);
    void Mix(const void* pData, size_t pSize);
    template <typename T> void Mix(const T& pValue) { Mix(&pValue, sizeof pValue); }
    void MixCall(int pKind);
    bool ClipIsEmpty() const { return mClip && mClip->Empty(); }
    // The frame's pixels are about to change other than by a clear.
    void ForgetUniformFill() {
        if (mUniform) mUniform->reset();
    }

    SDL_Renderer* mRenderer;
    uint64_t mDeviceId;
    int mWidth;
    int mHeight;
    std::optional<PixelRect> mClip;
    uint64_t mFrameNumber = 0;
    SDL_Surface* mFrame = nullptr;
    bool mRecording = false;
    bool mSampleAheadWhenRecording = false;
    bool mInDamage = false;
    std::optional<PixelRect> mOuterClip; // inside DrawInDamage: the clip before narrowing
    uint64_t mSignature = 0;
    uint64_t mCall = 0;
    std::vector<DrawCallRecord>* mCalls = nullptr;
    std::span<const PixelRect> mDamage;
    std::optional<uint32_t>* mUniform = nullptr;
};

} // namespace engine
