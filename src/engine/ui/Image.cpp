/*
 * Draws a sprite, or a flat colour when there is none, into the owner's rectangle, and can ready
 * the sprite's pixels before the first draw. Draw leaves early when nothing would show, picks a
 * texture for the size on the target, then takes one path: nine-slice, whole quad, linear fill or
 * radial fill. Shapes are built in local coordinates with y upwards, while v runs downwards, hence
 * the flips. Drawing and preparing both get the sprite through GetSprite, which loads it when the
 * path has changed. DecodeAhead repeats Draw's checks and scale arithmetic, so the two must change
 * together.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawContext.h"

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979323846f;

// Shrinks r to the sprite's proportions; the pivot decides how the spare room is shared. A square
// sprite in a 200 by 100 rectangle with pivot x 0.5 gets w = 100 and x moved right by 50.
Rect FitAspect(Rect r, Vec2 pSpriteSize, Vec2 pPivot) {
    // Empty sizes go back unchanged, which also keeps the ratios below from dividing by zero.
    if (pSpriteSize.x <= 0 || pSpriteSize.y <= 0 || r.w <= 0 || r.h <= 0) return r;
    float spriteRatio = pSpriteSize.x / pSpriteSize.y, rectRatio = r.w / r.h;
    if (rectRatio > spriteRatio) {
        float w = r.h * spriteRatio;
        r.x += (r.w - w) * pPivot.x;
        r.w = w;
    } else {
        float h = r.w / spriteRatio;
        r.y += (r.h - h) * pPivot.y;
        r.h = h;
    }
    return r;
}

// Keeps the part of a polygon on the inner side of one axis-aligned edge (Sutherland-Hodgman step).
std::vector<Vec2> ClipEdge(const std::vector<Vec2>& pIn, int pAxis, float pLimit, bool pKeepAbove) {
    std::vector<Vec2> out;
    if (pIn.empty()) return out;
    auto coord = [&](Vec2 p) { return pAxis == 0 ? p.x : p.y; };
    auto inside = [&](Vec2 p) { return pKeepAbove ? coord(p) >= pLimit : coord(p) <= pLimit; };
    for (size_t i = 0; i < pIn.size(); ++i) {
        // The modulo pairs the last point with the first, so the closing edge is clipped too.
        Vec2 a = pIn[i], b = pIn[(i + 1) % pIn.size()];
        bool ia = inside(a), ib = inside(b);
        if (ia) out.push_back(a);
        if (ia != ib) {
            // The divisor cannot be zero: one end is inside and the other is not, so their
            // coordinates differ.
            float t = (pLimit - coord(a)) / (coord(b) - coord(a));
            out.push_back(a + (b - a) * t);
        }
    }
    return out;
}

// Each pass clips the result of the one before. Points exactly on a border count as inside, which
// keeps a fan centre lying on a corner or an edge.
std::vector<Vec2> ClipToRect(std::vector<Vec2> pPolygon, const Rect& r) {
    pPolygon = ClipEdge(pPolygon, 0, r.x, true);
    pPolygon = ClipEdge(pPolygon, 0, r.x + r.w, false);
    pPolygon = ClipEdge(pPolygon, 1, r.y, true);
    pPolygon = ClipEdge(pPolygon, 1, r.y + r.h, false);
    return pPolygon;
}

// Angles are counterclockwise from the x axis, with y upwards; a negative total sweeps clockwise.
struct RadialSetup {
    Vec2 centre;
    float startDegrees = 0;
    float totalDegrees = 360;
};

RadialSetup Radial(Image::FillMethod pMethod, int pOrigin, bool pClockwise, const Rect& r) {
    RadialSetup s;
    // Brings any origin into 0 to 3, negatives included: -1 becomes 3.
    int origin = ((pOrigin % 4) + 4) % 4;
    if (pMethod == Image::FillMethod::Radial360) {
        static const float starts[4] = {-90, 0, 90, 180};
        s.centre = {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
        s.startDegrees = starts[origin];
        s.totalDegrees = 360;
    } else if (pMethod == Image::FillMethod::Radial180) {
        static const Vec2 centres[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
        // The direction from the edge's middle into the rectangle. The start lies a quarter turn
        // to its side: for origin 0 clockwise, 90 + 90 = 180, so the sweep of -180 runs from the
        // left over the top to the right.
        static const float inward[4] = {90, 0, -90, 180};
        s.centre = {r.x + r.w * centres[origin].x, r.y + r.h * centres[origin].y};
        s.startDegrees = inward[origin] + (pClockwise ? 90.0f : -90.0f);
        s.totalDegrees = 180;
    } else {
        static const Vec2 corners[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        // The diagonal from the corner inwards. For origin 0 clockwise the start is 45 + 45 = 90,
        // and the sweep of -90 goes from the left edge down to the bottom one.
        static const float inward[4] = {45, -45, -135, 135};
        s.centre = {r.x + r.w * corners[origin].x, r.y + r.h * corners[origin].y};
        s.startDegrees = inward[origin] + (pClockwise ? 45.0f : -45.0f);
        s.totalDegrees = 90;
    }
    if (pClockwise) s.totalDegrees = -s.totalDegrees;
    return s;
}

// The filled part of rectangle r for a radial fill, as a fan around the centre.
std::vector<Vec2> RadialPolygon(const RadialSetup& s, float pAmount, const Rect& r) {
    float sweep = s.totalDegrees * pAmount;
    // No step exceeds 45 degrees, so with the large radius below even the middle of a chord lies
    // beyond the farthest corner and clipping leaves no gap. A sweep of 108 degrees gives 3 steps
    // of 36.
    int steps = std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / 45.0f)));
    float radius = 2.0f * (r.w + r.h);
    std::vector<Vec2> wedge{s.centre};
    for (int k = 0; k <= steps; ++k) {
        float a = (s.startDegrees + sweep * static_cast<float>(k) / static_cast<float>(steps)) * kPi / 180.0f;
        wedge.push_back(s.centre + Vec2{std::cos(a), std::sin(a)} * radius);
    }
    std::vector<Vec2> clipped = ClipToRect(std::move(wedge), r);
    if (clipped.size() < 3) return {};
    // The centre goes in front as the hub of the fan, and the first outline point is repeated at
    // the end to close it.
    clipped.insert(clipped.begin(), s.centre);
    clipped.push_back(clipped[1]);
    return clipped;
}
} // namespace

// The path is noted before loading, so a failed load is not tried again on each call. A path
// written by Reflect is picked up here at the next call.
const std::shared_ptr<Sprite>& Image::GetSprite() {
    if (mSpritePath != mLoadedPath) {
        mLoadedPath = mSpritePath;
        mSprite = mSpritePath.empty() ? nullptr : Sprite::Load(mSpritePath);
    }
    return mSprite;
}

// Both paths take the sprite's name, so GetSprite sees no change and keeps this very sprite
// instead of loading by path.
void Image::SetSprite(std::shared_ptr<Sprite> pSprite) {
    mSprite = std::move(pSprite);
    mSpritePath = mLoadedPath = mSprite ? mSprite->Name() : std::string();
}

// Loads at once rather than at the first draw; an unchanged path loads nothing.
void Image::SetSpritePath(std::string_view pPath) {
    mSpritePath = std::string(pPath);
    GetSprite();
}

void Image::PrepareAhead() {
    if (const auto& sprite = GetSprite()) PrepareAhead(*sprite);
}

// The scale is estimated from the canvas factor alone, not from the full mapping Draw uses. With
// factor 2, a 200 by 100 rectangle and a 100 by 100 sprite it is 2 * max(2, 1) = 4, or 2 when the
// aspect is preserved.
void Image::PrepareAhead(Sprite& pSprite) {
    SceneObject* owner = Owner();
    auto* rect = owner ? owner->GetComponent<RectTransform>() : nullptr;
    Canvas* canvas = owner ? Canvas::RootOf(owner) : nullptr;
    if (!rect || !canvas) return;
    // The type needs its namespace here, because the inherited method Rect hides the name.
    engine::Rect r = rect->GetRect();
    Vec2 size = pSprite.Size();
    if (r.w <= 0 || r.h <= 0 || size.x <= 0 || size.y <= 0) return;
    if (mPreserveAspect && mType != Type::Sliced) r = FitAspect(r, size, rect->Pivot());
    pSprite.PrepareAsync(canvas->ScaleFactor() * std::max(r.w / size.x, r.h / size.y));
}

void Image::SetNativeSize() {
    if (const auto& sprite = GetSprite()) Rect()->SetSize(sprite->Size());
}

void Image::DecodeAhead(UiDrawContext& pContext) {
    // The scale as Draw computes it, on the same conditions.
    SceneObject* owner = Owner();
    auto* rect = owner ? owner->GetComponent<RectTransform>() : nullptr;
    if (!rect) return;
    engine::Rect r = rect->GetRect();
    if (r.w <= 0 || r.h <= 0) return;
    if (DrawColor(pContext.alpha).a <= 0) return;
    if (mType == Type::Filled && mFillAmount <= 0) return;
    const auto& sprite = GetSprite();
    if (!sprite) return;
    Affine2 map = pContext.LocalToTarget(*owner);
    if (mPreserveAspect && mType != Type::Sliced) r = FitAspect(r, sprite->Size(), rect->Pivot());
    Vec2 size = sprite->Size();
    float needed = std::max(map.ScaleX() * r.w / std::max(size.x, 1e-3f), map.ScaleY() * r.h / std::max(size.y, 1e-3f));
    sprite->DecodeAheadForDraw(needed, pContext.target.FrameNumber());
}

void Image::Draw(UiDrawContext& pContext) {
    // The request is taken before any early return, so it serves one draw only and cannot linger
    // into a later one.
    const int drawsAhead = std::exchange(mTurnAheadDraws, 0);
    SceneObject* owner = Owner();
    auto* rect = owner ? owner->GetComponent<RectTransform>() : nullptr;
    if (!rect) return;
    engine::Rect r = rect->GetRect();
    if (r.w <= 0 || r.h <= 0) return;
    Color color = DrawColor(pContext.alpha);
    if (color.a <= 0) return;
    if (mType == Type::Filled && mFillAmount <= 0) return;
    Affine2 map = pContext.LocalToTarget(*owner);
    const auto& sprite = GetSprite();

    TextureView texture;
    if (sprite) {
        if (mPreserveAspect && mType != Type::Sliced) r = FitAspect(r, sprite->Size(), rect->Pivot());
        Vec2 size = sprite->Size();
        // The larger of the two axis scales, so that neither direction lacks detail: a map scale
        // of 2 with a 150 wide rectangle and a 100 wide sprite needs 3. The small floor avoids
        // dividing by zero.
        float needed =
            std::max(map.ScaleX() * r.w / std::max(size.x, 1e-3f), map.ScaleY() * r.h / std::max(size.y, 1e-3f));
        texture = sprite->Texture(pContext.target, needed, mGray, mInPlaceRotation && mType == Type::Simple);
        // A sprite without a texture draws nothing; going on would fill the rectangle with plain
        // colour.
        if (!texture) return;
        if (texture.cpu) {
            // Copies are made on first need. The texture holds bare pointers to them, and the
            // members keep them alive.
            if (!mTurnedCopy) mTurnedCopy = std::make_shared<TurnedCopy>();
            texture.turned = mTurnedCopy.get();
            if (drawsAhead > 0) {
                if (!mTurnedAhead) mTurnedAhead = std::make_shared<TurnedCopy>();
                texture.ahead = mTurnedAhead.get();
            }
        }
    }
    auto drawRect = [&](const engine::Rect& local, const UvRect& uv) {
        Quad quad = UiDrawContext::QuadOf(map, local);
        if (texture)
            pContext.target.DrawQuad(quad, texture, uv, color);
        else
            pContext.target.FillQuad(quad, color);
    };

    const Sprite::Border b = SliceBorder();
    if (mType == Type::Sliced && sprite && !b.IsZero()) {
        Vec2 size = sprite->Size();
        // Positions use the borders fitted to the rectangle, texture coordinates the unfitted
        // ones, so a corner squeezed by a small rectangle still shows its whole part of the
        // sprite. A left border of 20 on a 100 wide sprite ends at u = 0.2.
        const Sprite::Border fitted = b.FittedTo(r.w, r.h);
        const float left = fitted.left, right = fitted.right, bottom = fitted.bottom, top = fitted.top;
        float xs[4] = {r.x, r.x + left, r.x + r.w - right, r.x + r.w};
        float us[4] = {0, b.left / size.x, 1 - b.right / size.x, 1};
        float ys[4] = {r.y, r.y + bottom, r.y + r.h - top, r.y + r.h};
        float vs[4] = {1, 1 - b.bottom / size.y, b.top / size.y, 0};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                if (i == 1 && j == 1 && !mFillCenter) continue;
                engine::Rect part{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
                // Parts with no room left between the borders are skipped.
                if (part.w <= 0 || part.h <= 0) continue;
                drawRect(part, {us[i], vs[j + 1], us[i + 1], vs[j]});
            }
        return;
    }

    // Also reached by sliced images without a sprite or borders, and by fills that are complete.
    if (mType != Type::Filled || mFillAmount >= 1) {
        drawRect(r, {});
        if (texture.ahead && mType == Type::Simple) {
            // The next turn's quad, as the next draw will compute it.
            float& angle = owner->transform().localEulerAngles.z;
            // The owner's live angle is changed just for this computation and must be put back
            // before anything else reads it.
            const float now = angle;
            angle = mTurnAheadZ;
            const Quad next = UiDrawContext::QuadOf(pContext.LocalToTarget(*owner), r);
            angle = now;
            if (!(next == UiDrawContext::QuadOf(map, r)))
                pContext.target.SampleTurnedAhead(next, texture, {}, color, drawsAhead);
        }
        return;
    }

    float a = mFillAmount;
    // The rectangle and the texture are cut by the same share, so the picture is revealed, not
    // squeezed. With a = 0.25, origin 1 and width 200, the part starts at 150, is 50 wide and
    // shows u from 0.75 to 1.
    if (mFillMethod == FillMethod::Horizontal) {
        if (mFillOrigin == 1)
            drawRect({r.x + r.w * (1 - a), r.y, r.w * a, r.h}, {1 - a, 0, 1, 1});
        else
            drawRect({r.x, r.y, r.w * a, r.h}, {0, 0, a, 1});
        return;
    }
    if (mFillMethod == FillMethod::Vertical) {
        if (mFillOrigin == 1)
            drawRect({r.x, r.y + r.h * (1 - a), r.w, r.h * a}, {0, 0, 1, a});
        else
            drawRect({r.x, r.y, r.w, r.h * a}, {0, 1 - a, 1, 1});
        return;
    }
    std::vector<Vec2> local = RadialPolygon(Radial(mFillMethod, mFillOrigin, mFillClockwise, r), a, r);
    if (local.empty()) return;
    std::vector<Vec2> points(local.size()), uvs(local.size());
    for (size_t i = 0; i < local.size(); ++i) {
        points[i] = map.Map(local[i]);
        // Taken from the point's place in r, so the picture stays still while the wedge grows.
        uvs[i] = {(local[i].x - r.x) / r.w, 1 - (local[i].y - r.y) / r.h};
    }
    pContext.target.DrawFan(points, uvs, texture ? &texture : nullptr, color);
}

void Image::Reflect(FieldVisitor& pVisitor) {
    ReflectGraphic(pVisitor);
    pVisitor.Field("sprite", mSpritePath);
    int type = static_cast<int>(mType), method = static_cast<int>(mFillMethod);
    pVisitor.Field("type", type);
    pVisitor.Field("fillMethod", method);
    // Numbers outside the enum are pulled to its nearest end: a type of 7 becomes Filled.
    mType = static_cast<Type>(std::clamp(type, 0, 2));
    mFillMethod = static_cast<FillMethod>(std::clamp(method, 0, 4));
    // Not clamped as in SetFillAmount; Draw takes 0 or less as empty and 1 or more as whole.
    pVisitor.Field("fillAmount", mFillAmount);
    pVisitor.Field("fillOrigin", mFillOrigin);
    pVisitor.Field("fillClockwise", mFillClockwise);
    pVisitor.Field("preserveAspect", mPreserveAspect);
    pVisitor.Field("fillCenter", mFillCenter);
    pVisitor.Field("gray", mGray);
    pVisitor.Field("inPlaceRotation", mInPlaceRotation);
    std::vector<float> border;
    if (mHasSliceBorder) border = {mSliceBorder.left, mSliceBorder.bottom, mSliceBorder.right, mSliceBorder.top};
    pVisitor.Field("sliceBorder", border);
    // A list of any length but four means no border of its own.
    mHasSliceBorder = border.size() == 4;
    if (mHasSliceBorder) mSliceBorder = {border[0], border[1], border[2], border[3]};
}

// A border set on the image wins even when it is zero, which turns slicing off for a sprite that
// has borders.
Sprite::Border Image::SliceBorder() {
    if (mHasSliceBorder) return mSliceBorder;
    const std::shared_ptr<Sprite>& sprite = GetSprite();
    return sprite ? sprite->GetBorder() : Sprite::Border{};
}

} // namespace engine
