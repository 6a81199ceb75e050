#include "engine/render/DrawTarget.h"

#include <SDL.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

namespace {
uint64_t gNextDeviceId = 1;
bool gDrawShortcuts = true;
uint64_t gLiveDeviceId = 0;

Uint8 ToByte(float pValue) { return static_cast<Uint8>(std::lround(Clamp01(pValue) * 255.0f)); }

SDL_Color ToSdl(Color pColor) { return {ToByte(pColor.r), ToByte(pColor.g), ToByte(pColor.b), ToByte(pColor.a)}; }

bool Near(float a, float b) { return std::fabs(a - b) < 0.01f; }

bool IsAxisAligned(const Quad& q) {
    return Near(q.p[0].x, q.p[1].x) && Near(q.p[2].x, q.p[3].x) && Near(q.p[0].y, q.p[3].y) && Near(q.p[1].y, q.p[2].y);
}
} // namespace

uint64_t LiveRenderDeviceId() { return gLiveDeviceId; }

uint64_t BeginRenderDevice() {
    gLiveDeviceId = gNextDeviceId++;
    return gLiveDeviceId;
}

void EndRenderDevice(uint64_t pId) {
    if (gLiveDeviceId == pId) gLiveDeviceId = 0;
}

void BlendFillArgb(SDL_Surface* pSurface, const PixelRect& pRect, uint8_t pRed, uint8_t pGreen, uint8_t pBlue,
                   uint8_t pAlpha) {
    // Per channel: out = in * (255 - a) / 255 + c * a / 255, alpha included (c = 255), all divisions truncated.
    const unsigned keep = 255u - pAlpha;
    const unsigned addR = pRed * pAlpha / 255u, addG = pGreen * pAlpha / 255u, addB = pBlue * pAlpha / 255u;
    const unsigned addA = pAlpha;
#if defined(__SSE2__)
    // x / 255 for x in 0..65025 is (x + 1 + (x >> 8)) >> 8.
    const __m128i zero = _mm_setzero_si128();
    const __m128i keep16 = _mm_set1_epi16(static_cast<short>(keep));
    const __m128i one = _mm_set1_epi16(1);
    const __m128i add16 = _mm_setr_epi16(static_cast<short>(addB), static_cast<short>(addG), static_cast<short>(addR),
                                         static_cast<short>(addA), static_cast<short>(addB), static_cast<short>(addG),
                                         static_cast<short>(addR), static_cast<short>(addA));
    auto blend = [&](__m128i pHalf) {
        __m128i x = _mm_mullo_epi16(pHalf, keep16);
        x = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8);
        return _mm_add_epi16(x, add16);
    };
#endif
    for (int y = pRect.y; y < pRect.y + pRect.h; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pSurface->pixels) + y * pSurface->pitch);
        int x = pRect.x;
        const int end = pRect.x + pRect.w;
#if defined(__SSE2__)
        for (; x + 4 <= end; x += 4) {
            __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x));
            __m128i low = blend(_mm_unpacklo_epi8(pixels, zero));
            __m128i high = blend(_mm_unpackhi_epi8(pixels, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_packus_epi16(low, high));
        }
#endif
        for (; x < end; ++x) {
            uint32_t p = row[x];
            unsigned a = keep * (p >> 24) / 255u + addA;
            unsigned r = keep * ((p >> 16) & 0xFF) / 255u + addR;
            unsigned g = keep * ((p >> 8) & 0xFF) / 255u + addG;
            unsigned b = keep * (p & 0xFF) / 255u + addB;
            row[x] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
}

PixelRect PixelRect::Intersect(const PixelRect& o) const {
    int x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    int x1 = std::min(x + w, o.x + o.w), y1 = std::min(y + h, o.y + o.h);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

void DrawTarget::SetDrawShortcuts(bool pOn) { gDrawShortcuts = pOn; }

DrawTarget::DrawTarget(SDL_Renderer* pRenderer, uint64_t pDeviceId, int pWidth, int pHeight)
    : mRenderer(pRenderer), mDeviceId(pDeviceId), mWidth(pWidth), mHeight(pHeight) {}

void DrawTarget::SetClip(std::optional<PixelRect> pClip) {
    mClip = pClip;
    if (mClip && !mClip->Empty()) {
        SDL_Rect r{mClip->x, mClip->y, mClip->w, mClip->h};
        SDL_RenderSetClipRect(mRenderer, &r);
    } else {
        SDL_RenderSetClipRect(mRenderer, nullptr);
    }
}

void DrawTarget::Clear(Color pColor) {
    SDL_Color c = ToSdl(pColor);
    SDL_RenderSetClipRect(mRenderer, nullptr);
    SDL_SetRenderDrawColor(mRenderer, c.r, c.g, c.b, c.a);
    SDL_RenderClear(mRenderer);
    SetClip(mClip);
}

void DrawTarget::FillQuad(const Quad& pQuad, Color pColor) {
    if (ClipIsEmpty() || pColor.a <= 0) return;
    if (IsAxisAligned(pQuad)) {
        float x0 = std::round(std::min(pQuad.p[0].x, pQuad.p[3].x)),
              x1 = std::round(std::max(pQuad.p[0].x, pQuad.p[3].x));
        float y0 = std::round(std::min(pQuad.p[0].y, pQuad.p[1].y)),
              y1 = std::round(std::max(pQuad.p[0].y, pQuad.p[1].y));
        if (x1 <= x0 || y1 <= y0) return;
        SDL_FRect r{x0, y0, x1 - x0, y1 - y0};
        SDL_Color c = ToSdl(pColor);
        if (mFrame && c.a < 255 && gDrawShortcuts) {
            // Queued drawing reaches the pixels first; then the fill is blended in place, as SDL would.
            PixelRect rect{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0),
                           static_cast<int>(y1 - y0)};
            rect =
                rect.Intersect(mClip ? mClip->Intersect(Bounds()) : Bounds()).Intersect({0, 0, mFrame->w, mFrame->h});
            if (rect.Empty()) return;
            SDL_RenderFlush(mRenderer);
            BlendFillArgb(mFrame, rect, c.r, c.g, c.b, c.a);
            return;
        }
        SDL_SetRenderDrawBlendMode(mRenderer, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(mRenderer, c.r, c.g, c.b, c.a);
        SDL_RenderFillRectF(mRenderer, &r);
        return;
    }
    Vec2 points[4] = {pQuad.p[0], pQuad.p[1], pQuad.p[2], pQuad.p[3]};
    DrawFan(points, {}, nullptr, pColor);
}

void DrawTarget::DrawQuad(const Quad& pQuad, const TextureView& pTexture, const UvRect& pUv, Color pColor) {
    if (!pTexture || ClipIsEmpty() || pColor.a <= 0) return;
    if (IsAxisAligned(pQuad)) {
        float left = pQuad.p[0].x, right = pQuad.p[3].x, bottom = pQuad.p[0].y, top = pQuad.p[1].y;
        bool flipX = right < left, flipY = bottom < top;
        // Whole pixel edges: neighbouring elements meet exactly and unscaled pictures copy without resampling.
        float x0 = std::round(std::min(left, right)), x1 = std::round(std::max(left, right));
        float y0 = std::round(std::min(top, bottom)), y1 = std::round(std::max(top, bottom));
        SDL_FRect dst{x0, y0, x1 - x0, y1 - y0};
        if (dst.w <= 0 || dst.h <= 0) return;
        // A whole texture a pixel off its own size is copied at its size: no resampling of the whole picture.
        bool whole = std::fabs(pUv.u1 - pUv.u0) == 1 && std::fabs(pUv.v1 - pUv.v0) == 1;
        if (whole && std::fabs(dst.w - pTexture.width) <= 1 && std::fabs(dst.h - pTexture.height) <= 1) {
            dst.w = static_cast<float>(pTexture.width);
            dst.h = static_cast<float>(pTexture.height);
        }
        if (pUv.u1 < pUv.u0) flipX = !flipX;
        if (pUv.v1 < pUv.v0) flipY = !flipY;
        float su0 = std::min(pUv.u0, pUv.u1), su1 = std::max(pUv.u0, pUv.u1);
        float sv0 = std::min(pUv.v0, pUv.v1), sv1 = std::max(pUv.v0, pUv.v1);
        int sx = static_cast<int>(std::lround(su0 * pTexture.width));
        int sy = static_cast<int>(std::lround(sv0 * pTexture.height));
        SDL_Rect src{sx, sy, std::max(1, static_cast<int>(std::lround(su1 * pTexture.width)) - sx),
                     std::max(1, static_cast<int>(std::lround(sv1 * pTexture.height)) - sy)};
        SDL_Color c = ToSdl(pColor);
        SDL_SetTextureColorMod(pTexture.texture, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(pTexture.texture, c.a);
        SDL_SetTextureBlendMode(pTexture.texture,
                                pTexture.opaque && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
        const TileOccupancy& tiles = pTexture.occupancy;
        if (gDrawShortcuts && flip == 0 && tiles.tiles && tiles.worthSplitting && dst.w == src.w && dst.h == src.h) {
            CopyByTiles(pTexture, {src.x, src.y, src.w, src.h}, dst.x, dst.y, c.a == 255);
            return;
        }
        if (flip == 0)
            SDL_RenderCopyF(mRenderer, pTexture.texture, &src, &dst);
        else
            SDL_RenderCopyExF(mRenderer, pTexture.texture, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
        return;
    }
    Vec2 points[4] = {pQuad.p[0], pQuad.p[1], pQuad.p[2], pQuad.p[3]};
    Vec2 uvs[4] = {{pUv.u0, pUv.v1}, {pUv.u0, pUv.v0}, {pUv.u1, pUv.v0}, {pUv.u1, pUv.v1}};
    DrawFan(points, uvs, &pTexture, pColor);
}

void DrawTarget::CopyByTiles(const TextureView& pTexture, const PixelRect& pSource, float pX, float pY,
                             bool pFullAlpha) {
    // An unscaled copy of part of a texture is the same pixel for pixel as the whole copy. Per tile row, runs of
    // tiles of one kind are copied: wholly transparent ones (which blending leaves unchanged) not at all, opaque
    // ones at full alpha without blending (the same colours: the frame under them is opaque), the rest blended.
    const TileOccupancy& tiles = pTexture.occupancy;
    const int size = TileOccupancy::kTileSize;
    const int x1 = pSource.x + pSource.w, y1 = pSource.y + pSource.h;
    auto kind = [&](const uint8_t* pRow, int pColumn) {
        uint8_t k = pRow[pColumn];
        return k == TileOccupancy::kOpaque && !pFullAlpha ? TileOccupancy::kMixed : k;
    };
    SDL_BlendMode current = SDL_BLENDMODE_BLEND;
    for (int row = pSource.y / size; row < tiles.rows && row * size < y1; ++row) {
        const int top = std::max(pSource.y, row * size), bottom = std::min(y1, (row + 1) * size);
        const uint8_t* line = tiles.tiles + static_cast<size_t>(row) * tiles.columns;
        int column = pSource.x / size;
        while (column < tiles.columns && column * size < x1) {
            const uint8_t runKind = kind(line, column);
            int end = column + 1;
            while (end < tiles.columns && end * size < x1 && kind(line, end) == runKind)
                ++end;
            if (runKind != TileOccupancy::kEmpty) {
                SDL_BlendMode mode = runKind == TileOccupancy::kOpaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
                if (mode != current) SDL_SetTextureBlendMode(pTexture.texture, current = mode);
                const int left = std::max(pSource.x, column * size), right = std::min(x1, end * size);
                SDL_Rect part{left, top, right - left, bottom - top};
                SDL_FRect to{pX + static_cast<float>(left - pSource.x), pY + static_cast<float>(top - pSource.y),
                             static_cast<float>(part.w), static_cast<float>(part.h)};
                SDL_RenderCopyF(mRenderer, pTexture.texture, &part, &to);
            }
            column = end;
        }
    }
    if (current != SDL_BLENDMODE_BLEND) SDL_SetTextureBlendMode(pTexture.texture, SDL_BLENDMODE_BLEND);
}

void DrawTarget::DrawFan(std::span<const Vec2> pPoints, std::span<const Vec2> pUvs, const TextureView* pTexture,
                         Color pColor) {
    if (pPoints.size() < 3 || ClipIsEmpty() || pColor.a <= 0) return;
    bool textured = pTexture && pTexture->texture && pUvs.size() == pPoints.size();
    SDL_Color c = ToSdl(pColor);
    std::vector<SDL_Vertex> vertices(pPoints.size());
    for (size_t i = 0; i < pPoints.size(); ++i) {
        vertices[i].position = {pPoints[i].x, pPoints[i].y};
        vertices[i].color = c;
        // SDL refuses texture coordinates outside 0..1, which clipping arithmetic can produce by a hair.
        vertices[i].tex_coord = textured ? SDL_FPoint{Clamp01(pUvs[i].x), Clamp01(pUvs[i].y)} : SDL_FPoint{0, 0};
    }
    std::vector<int> indices;
    indices.reserve((pPoints.size() - 2) * 3);
    for (size_t i = 1; i + 1 < pPoints.size(); ++i) {
        indices.push_back(0);
        indices.push_back(static_cast<int>(i));
        indices.push_back(static_cast<int>(i + 1));
    }
    if (textured) {
        SDL_SetTextureColorMod(pTexture->texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(pTexture->texture, 255);
        SDL_SetTextureBlendMode(pTexture->texture, SDL_BLENDMODE_BLEND);
    } else {
        SDL_SetRenderDrawBlendMode(mRenderer, SDL_BLENDMODE_BLEND);
    }
    if (SDL_RenderGeometry(mRenderer, textured ? pTexture->texture : nullptr, vertices.data(),
                           static_cast<int>(vertices.size()), indices.data(), static_cast<int>(indices.size())) != 0) {
        static bool logged = false;
        if (!logged) Log::Error(std::string("Polygon cannot be drawn: ") + SDL_GetError());
        logged = true;
    }
}

void DrawTarget::DrawTriangles(std::span<const ColorVertex> pVertices, std::span<const int> pIndices) {
    if (pVertices.empty() || pIndices.size() < 3 || ClipIsEmpty()) return;
    std::vector<SDL_Vertex> vertices(pVertices.size());
    for (size_t i = 0; i < pVertices.size(); ++i) {
        vertices[i].position = {pVertices[i].position.x, pVertices[i].position.y};
        vertices[i].color = ToSdl(pVertices[i].color);
        vertices[i].tex_coord = {0, 0};
    }
    SDL_SetRenderDrawBlendMode(mRenderer, SDL_BLENDMODE_BLEND);
    if (SDL_RenderGeometry(mRenderer, nullptr, vertices.data(), static_cast<int>(vertices.size()), pIndices.data(),
                           static_cast<int>(pIndices.size() / 3 * 3)) != 0) {
        static bool logged = false;
        if (!logged) Log::Error(std::string("Triangles cannot be drawn: ") + SDL_GetError());
        logged = true;
    }
}

} // namespace engine
