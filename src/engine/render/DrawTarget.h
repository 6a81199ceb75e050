// Drawing primitives on an SDL renderer: textured and plain quads and polygons, clipping, live-device tracking.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "engine/core/Math.h"

struct SDL_Renderer;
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

// A texture and its size in pixels.
struct TextureView {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    // Every pixel is opaque: drawn at full alpha it is copied without blending (much faster).
    bool opaque = false;
    // When known: a copy at the texture's own size skips wholly transparent tiles and copies opaque ones unblended.
    TileOccupancy occupancy;
    explicit operator bool() const { return texture != nullptr; }
};

// Texture coordinates: u from left to right, v from top to bottom, 0..1.
struct UvRect {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

// A vertex of a coloured triangle mesh, in target pixels.
struct ColorVertex {
    Vec2 position;
    Color color;
};

// Four corners in target pixels, in the order bottom-left, top-left, top-right, bottom-right of the drawn element.
struct Quad {
    Vec2 p[4];
};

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
    DrawTarget(SDL_Renderer* pRenderer, uint64_t pDeviceId, int pWidth, int pHeight);

    SDL_Renderer* Renderer() const { return mRenderer; }
    uint64_t DeviceId() const { return mDeviceId; }
    // Number of the frame being drawn (0 outside a display's frames): lets caches tell animation from stillness.
    uint64_t FrameNumber() const { return mFrameNumber; }
    void SetFrameNumber(uint64_t pFrame) { mFrameNumber = pFrame; }
    // The ARGB8888 surface a software renderer draws into: translucent fills are then blended straight into it.
    void SetFramePixels(SDL_Surface* pFrame) { mFrame = pFrame; }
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

private:
    void CopyByTiles(const TextureView& pTexture, const PixelRect& pSource, float pX, float pY, bool pFullAlpha);
    bool ClipIsEmpty() const { return mClip && mClip->Empty(); }

    SDL_Renderer* mRenderer;
    uint64_t mDeviceId;
    int mWidth;
    int mHeight;
    std::optional<PixelRect> mClip;
    uint64_t mFrameNumber = 0;
    SDL_Surface* mFrame = nullptr;
};

} // namespace engine
