// Base of components drawn in the world through the main camera (sprites, lines...), ordered by sorting order.
#pragma once

#include "engine/core/Component.h"

namespace engine {

class Camera;
class DrawTarget;

// World renderers draw beneath every canvas, lowest sorting order first (hierarchy order among equals).
class WorldRenderer : public Component {
    QB_ABSTRACT_COMPONENT("WorldRenderer")
public:
    int SortingOrder() const { return mSortingOrder; }
    void SetSortingOrder(int pOrder) { mSortingOrder = pOrder; }

    virtual void DrawWorld(DrawTarget& pTarget, const Camera& pCamera) = 0;
    // Called for every renderer before any draws in the frame: starts on a worker what its draw will otherwise do
    // itself (nothing by default).
    virtual void DecodeAhead(const DrawTarget&, const Camera&) {}

protected:
    void ReflectRenderer(FieldVisitor& pVisitor) { pVisitor.Field("sortingOrder", mSortingOrder); }

private:
    int mSortingOrder = 0;
};

} // namespace engine
