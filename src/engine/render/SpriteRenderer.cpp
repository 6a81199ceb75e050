#include "engine/render/SpriteRenderer.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawTarget.h"
#include "engine/render/Sprite.h"

namespace engine {

const std::shared_ptr<Sprite>& SpriteRenderer::GetSprite() {
    if (mSpritePath != mLoadedPath) {
        mLoadedPath = mSpritePath;
        mSprite = mSpritePath.empty() ? nullptr : Sprite::Load(mSpritePath);
    }
    return mSprite;
}

void SpriteRenderer::SetSprite(std::shared_ptr<Sprite> pSprite) {
    mSprite = std::move(pSprite);
    mSpritePath = mLoadedPath = mSprite ? mSprite->Name() : std::string();
}

void SpriteRenderer::SetSpritePath(const std::string& pPath) {
    mSpritePath = pPath;
    GetSprite();
}

Vec2 SpriteRenderer::WorldSize() {
    const auto& sprite = GetSprite();
    return sprite ? sprite->Size() / Sprite::kUnitsPerWorldUnit : Vec2{};
}

void SpriteRenderer::DrawWorld(DrawTarget& pTarget, const Camera& pCamera) {
    const auto& sprite = GetSprite();
    SceneObject* owner = Owner();
    if (!sprite || !owner || mColor.a <= 0) return;
    Vec2 half = WorldSize() * 0.5f;
    auto toTarget = [&](float x, float y) {
        return pTarget.ScreenToTarget(pCamera.WorldToScreenPoint(owner->TransformPoint({x, y, 0})).XY());
    };
    Quad quad{
        {toTarget(-half.x, -half.y), toTarget(-half.x, half.y), toTarget(half.x, half.y), toTarget(half.x, -half.y)}};
    // Pixels per sprite unit as drawn, for the raster of a vector sprite.
    float drawnWidth = Vec2::Distance(quad.p[1], quad.p[2]);
    float needed = drawnWidth / std::max(sprite->Size().x, 1e-3f);
    TextureView texture = sprite->Texture(pTarget, needed);
    if (!texture) return;
    UvRect uv;
    if (mFlipX) std::swap(uv.u0, uv.u1);
    if (mFlipY) std::swap(uv.v0, uv.v1);
    pTarget.DrawQuad(quad, texture, uv, mColor);
}

float SpriteRenderer::PixelsPerSpriteUnit(const Camera& pCamera) {
    const auto& sprite = GetSprite();
    SceneObject* owner = Owner();
    if (!sprite || !owner) return 0;
    Vec2 half = WorldSize() * 0.5f;
    Vec2 left = pCamera.WorldToScreenPoint(owner->TransformPoint({-half.x, half.y, 0})).XY();
    Vec2 right = pCamera.WorldToScreenPoint(owner->TransformPoint({half.x, half.y, 0})).XY();
    return Vec2::Distance(left, right) / std::max(sprite->Size().x, 1e-3f);
}

void SpriteRenderer::Reflect(FieldVisitor& pVisitor) {
    ReflectRenderer(pVisitor);
    pVisitor.Field("sprite", mSpritePath);
    pVisitor.Field("color", mColor);
    pVisitor.Field("flipX", mFlipX);
    pVisitor.Field("flipY", mFlipY);
}

} // namespace engine
