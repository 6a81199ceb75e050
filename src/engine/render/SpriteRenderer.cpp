/*
 * Turns an object's transform and its sprite into a tinted quad in the draw target. A draw runs
 * along one path: the lazily loaded sprite gives a size, its corners pass through the object and
 * the camera into target pixels, and the drawn width sets the scale of the texture asked for.
 * DecodeAhead follows the same path as far as the scale, so that it prepares the raster the draw
 * will request. A sprite holding part of a picture is measured as the whole picture throughout.
 */
#include "engine/render/SpriteRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawTarget.h"
#include "engine/render/Sprite.h"

namespace engine {

const std::shared_ptr<Sprite>& SpriteRenderer::GetSprite() {
    // The path is recorded before loading, so a picture that fails to load is tried once, not at
    // every draw.
    if (mSpritePath != mLoadedPath) {
        mLoadedPath = mSpritePath;
        mSprite = mSpritePath.empty() ? nullptr : Sprite::Load(mSpritePath);
    }
    return mSprite;
}

void SpriteRenderer::SetSprite(std::shared_ptr<Sprite> pSprite) {
    mHasPart = false;
    mPart = {};
    mSprite = std::move(pSprite);
    // Both paths take the sprite's name, so GetSprite sees no change and keeps this sprite instead
    // of loading one.
    mSpritePath = mLoadedPath = mSprite ? mSprite->Name() : std::string();
}

void SpriteRenderer::SetSpritePath(const std::string& pPath) {
    mSpritePath = pPath;
    GetSprite();
}

void SpriteRenderer::SetSpritePart(std::shared_ptr<Sprite> pPart, PictureBox pBox) {
    SetSprite(std::move(pPart));
    // Must follow SetSprite, which clears the part.
    mPart = std::move(pBox);
    mHasPart = mSprite != nullptr;
}

Vec2 SpriteRenderer::DrawnSize() {
    const auto& sprite = GetSprite();
    if (!sprite) return {};
    return mHasPart ? mPart.frameSize : sprite->Size();
}

Vec2 SpriteRenderer::WorldSize() { return DrawnSize() / Sprite::kUnitsPerWorldUnit; }

bool SpriteRenderer::PartQuad(const Quad& pWhole, Quad& pPart) const {
    // DrawTarget::DrawQuad's arithmetic for an axis-aligned copy: whole-pixel edges, and a whole texture a pixel
    // off its own size copied at its size.
    const Vec2* p = pWhole.p;
    auto near = [](float a, float b) { return std::fabs(a - b) < 0.01f; };
    if (mFlipX || mFlipY || !near(p[0].x, p[1].x) || !near(p[2].x, p[3].x) || !near(p[0].y, p[3].y) ||
        !near(p[1].y, p[2].y))
        return false;
    const float left = p[0].x, right = p[3].x, bottom = p[0].y, top = p[1].y;
    // Written as a negated test so that NaN corners fail too, as do mirrored quads.
    if (!(right > left && bottom > top)) return false;
    constexpr float kFar = 1 << 24;
    if (!(std::fabs(left) < kFar && std::fabs(right) < kFar && std::fabs(top) < kFar && std::fabs(bottom) < kFar))
        return false;
    const float x0 = std::round(left), y0 = std::round(top);
    const float w = std::round(right) - x0, h = std::round(bottom) - y0;
    const float frameWidth = static_cast<float>(mPart.frameWidth), frameHeight = static_cast<float>(mPart.frameHeight);
    // With a 200 pixel frame, edges at 10.4 and 210.3 round to 10 and 210, so w is 200 and passes;
    // a box at x 30, 50 wide, then spans 40 to 90. A width of 201 passes too, and the box still
    // keeps its own size.
    if (std::fabs(w - frameWidth) > 1 || std::fabs(h - frameHeight) > 1) return false;
    const PixelRect& box = mPart.box;
    const float bx0 = x0 + box.x, bx1 = bx0 + box.w, by0 = y0 + box.y, by1 = by0 + box.h;
    pPart = Quad{{Vec2{bx0, by1}, Vec2{bx0, by0}, Vec2{bx1, by0}, Vec2{bx1, by1}}};
    return true;
}

Quad SpriteRenderer::TargetQuad(const DrawTarget& pTarget, const Camera& pCamera) {
    SceneObject* owner = Owner();
    Vec2 half = WorldSize() * 0.5f;
    auto toTarget = [&](float x, float y) {
        return pTarget.ScreenToTarget(pCamera.WorldToScreenPoint(owner->TransformPoint({x, y, 0})).XY());
    };
    // Bottom left, top left, top right, bottom right: PartQuad, NeededScale and the flips rely on
    // this order.
    return Quad{
        {toTarget(-half.x, -half.y), toTarget(-half.x, half.y), toTarget(half.x, half.y), toTarget(half.x, -half.y)}};
}

// Pixels per sprite unit as drawn, for the raster of a vector sprite.
float SpriteRenderer::NeededScale(const Quad& pQuad) {
    // The top edge's length over the width in units: 250 pixels for 100 units gives 2.5. The floor
    // avoids dividing by zero.
    return Vec2::Distance(pQuad.p[1], pQuad.p[2]) / std::max(DrawnSize().x, 1e-3f);
}

void SpriteRenderer::DecodeAhead(const DrawTarget& pTarget, const Camera& pCamera) {
    const auto& sprite = GetSprite();
    if (!sprite || !Owner() || mColor.a <= 0 || mHasPart) return;
    sprite->DecodeAheadForDraw(NeededScale(TargetQuad(pTarget, pCamera)), pTarget.FrameNumber());
}

void SpriteRenderer::DrawWorld(DrawTarget& pTarget, const Camera& pCamera) {
    const auto& sprite = GetSprite();
    SceneObject* owner = Owner();
    if (!sprite || !owner || mColor.a <= 0) return;
    Quad quad = TargetQuad(pTarget, pCamera);
    const float needed = NeededScale(quad);
    Sprite* drawn = sprite.get();
    // Keeps the whole picture alive until the quad is drawn, since drawn is a bare pointer.
    std::shared_ptr<Sprite> whole;
    if (mHasPart) {
        Quad part;
        if (PartQuad(quad, part)) {
            if (mPart.box.Empty()) return;
            quad = part;
        } else if (mPart.whole && (whole = mPart.whole())) {
            drawn = whole.get();
        } else {
            return;
        }
    }
    TextureView texture = drawn->Texture(pTarget, needed);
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
    return Vec2::Distance(left, right) / std::max(DrawnSize().x, 1e-3f);
}

void SpriteRenderer::Reflect(FieldVisitor& pVisitor) {
    ReflectRenderer(pVisitor);
    // A visitor that changes the path loads nothing here; the next GetSprite notices the
    // difference.
    pVisitor.Field("sprite", mSpritePath);
    pVisitor.Field("color", mColor);
    pVisitor.Field("flipX", mFlipX);
    pVisitor.Field("flipY", mFlipY);
}

} // namespace engine
