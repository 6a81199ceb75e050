// Circular hit shape of an element: pointer tests use it in place of the element's rectangle.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// Radius and offset are in the object's local units (canvas units under a canvas, world units elsewhere).
// An enabled collider makes its object a pointer target even without a graphic.
class CircleCollider : public Component {
    QB_COMPONENT(CircleCollider, "CircleCollider")
public:
    float Radius() const { return mRadius; }
    void SetRadius(float pRadius) { mRadius = pRadius < 0 ? 0 : pRadius; }
    Vec2 Offset() const { return mOffset; }
    void SetOffset(Vec2 pOffset) { mOffset = pOffset; }
    bool ContainsLocal(Vec2 pLocal) const { return Vec2::Distance(pLocal, mOffset) <= mRadius; }

    void Reflect(FieldVisitor& pVisitor) override {
        pVisitor.Field("radius", mRadius);
        pVisitor.Field("offset", mOffset);
    }

private:
    float mRadius = 0.5f;
    Vec2 mOffset;
};

} // namespace engine
