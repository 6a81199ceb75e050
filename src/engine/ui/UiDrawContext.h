// What a UI graphic needs to draw itself: the target, the canvas mapping, the inherited alpha.
#pragma once

#include "engine/core/Math.h"
#include "engine/render/DrawTarget.h"

namespace engine {

class Canvas;
class SceneObject;

// 2D affine map: p' = (a*x + c*y + tx, b*x + d*y + ty).
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vec2 Map(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Length in output units of one local unit along x and along y.
    float ScaleX() const;
    float ScaleY() const;
};

struct UiDrawContext {
    DrawTarget& target;
    const Canvas& canvas;
    // Pixels per canvas unit of the canvas (the scale pictures and texts are rasterised for).
    float scale = 1;
    // Product of the enclosing alpha groups.
    float alpha = 1;

    // Local point of an object to target pixel, as an affine map.
    Affine2 LocalToTarget(const SceneObject& pObject) const;
    // A local rectangle as a target quad (bottom-left, top-left, top-right, bottom-right).
    static Quad QuadOf(const Affine2& pMap, const Rect& pLocal);
};

} // namespace engine
