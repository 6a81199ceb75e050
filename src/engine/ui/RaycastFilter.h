// Interface of components that decide whether a pointer hit on their object or its descendants counts.
#pragma once

#include "engine/core/Math.h"

namespace engine {

class Camera;

class RaycastFilter {
public:
    virtual ~RaycastFilter() = default;
    // pScreen in screen pixels; pCamera draws the element (nullptr for overlays).
    virtual bool IsRaycastLocationValid(Vec2 pScreen, const Camera* pCamera) = 0;
};

} // namespace engine
