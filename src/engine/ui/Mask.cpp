/*
 * Tests pointer hits against the owner's rectangle; a mask that is disabled, inactive or without a
 * rectangle accepts every point.
 */
#include "engine/ui/Mask.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Mask::Awake() { RectTransform::Of(Owner()); }

bool Mask::IsRaycastLocationValid(Vec2 pScreen, const Camera* pCamera) {
    if (!IsActiveAndEnabled()) return true;
    RectTransform* rect = Owner()->GetComponent<RectTransform>();
    return !rect || rect->ContainsScreenPoint(pScreen, pCamera);
}

} // namespace engine
