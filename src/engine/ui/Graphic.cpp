/*
 * Works out where and in what colour a graphic is drawn: an object's transform is sampled into an
 * affine map, rectangles pass through it corner by corner, and the colours are multiplied
 * together.
 */
#include "engine/ui/Graphic.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawContext.h"

namespace engine {

// The length of the mapped x axis, so rotation does not affect it: a = 3, b = 4 gives 5.
float Affine2::ScaleX() const { return std::sqrt(a * a + b * b); }
float Affine2::ScaleY() const { return std::sqrt(c * c + d * d); }

Affine2 UiDrawContext::LocalToTarget(const SceneObject& pObject) const {
    auto toTarget = [&](Vec3 local) {
        return target.ScreenToTarget(canvas.WorldToScreen(pObject.TransformPoint(local)));
    };
    // Three points fix an affine map. If the origin lands on (100, 50) and (1, 0) on (102, 50),
    // then a is 2 and b is 0.
    Vec2 o = toTarget({0, 0, 0}), x = toTarget({1, 0, 0}), y = toTarget({0, 1, 0});
    return {x.x - o.x, x.y - o.y, y.x - o.x, y.y - o.y, o.x, o.y};
}

Quad UiDrawContext::QuadOf(const Affine2& pMap, const Rect& r) {
    return {{pMap.Map({r.x, r.y}), pMap.Map({r.x, r.y + r.h}), pMap.Map({r.x + r.w, r.y + r.h}),
             pMap.Map({r.x + r.w, r.y})}};
}

void Graphic::Awake() { RectTransform::Of(Owner()); }

RectTransform* Graphic::Rect() { return RectTransform::Of(Owner()); }

Color Graphic::DrawColor(float pGroupAlpha) const {
    return {mColor.r * mTint.r, mColor.g * mTint.g, mColor.b * mTint.b, mColor.a * mTint.a * pGroupAlpha};
}

void Graphic::ReflectGraphic(FieldVisitor& pVisitor) {
    pVisitor.Field("color", mColor);
    pVisitor.Field("raycastTarget", mRaycastTarget);
    pVisitor.Field("maskInverted", mMaskInverted);
}

} // namespace engine
