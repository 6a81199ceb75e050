#include "engine/render/DrawTarget.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

namespace {
uint64_t gNextDeviceId = 1;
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

PixelRect PixelRect::Intersect(const PixelRect& o) const {
    int x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    int x1 = std::min(x + w, o.x + o.w), y1 = std::min(y + h, o.y + o.h);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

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

} // namespace engine
