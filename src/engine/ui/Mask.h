// Clips the elements below it to its rectangle, and limits their pointer hits to it.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/RaycastFilter.h"

namespace engine {

// Drawing: descendants are clipped to the mask's screen rectangle (its axis-aligned bounds when rotated); nested
// masks intersect. A graphic marked mask-inverted (Graphic::SetMaskInverted) draws everywhere except there: a dim
// overlay with a hole. Pointer hits on the mask's object and its descendants count only inside the rectangle;
// derive and override IsRaycastLocationValid for other rules (a mask whose hits always fail lets touches through).
// The mask's own graphic is drawn unless ShowMaskGraphic is false.
class Mask : public Component, public RaycastFilter {
    QB_COMPONENT(Mask, "Mask")
public:
    bool ShowMaskGraphic() const { return mShowMaskGraphic; }
    void SetShowMaskGraphic(bool pShow) { mShowMaskGraphic = pShow; }

    bool IsRaycastLocationValid(Vec2 pScreen, const Camera* pCamera) override;

    void Reflect(FieldVisitor& pVisitor) override { pVisitor.Field("showMaskGraphic", mShowMaskGraphic); }

protected:
    void Awake() override;

private:
    bool mShowMaskGraphic = true;
};

} // namespace engine
