// A horizontal scroll area: its content slides under the viewport, at a normalised position 0 (left) .. 1 (right).
#pragma once

#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/PointerEvents.h"

class ScrollView : public engine::Component, public engine::DragHandler {
    QB_COMPONENT(ScrollView, "ScrollView")
public:
    engine::Ref<engine::SceneObject> mContent;

    float HorizontalNormalizedPosition() const { return mHorizontal; }
    // Moves the content so that pPosition of its overhang lies left of the viewport.
    void SetHorizontalNormalizedPosition(float pPosition);
    // Drags move the content with the pointer.
    void OnDrag(engine::PointerEventData& pEvent) override;

    void Reflect(engine::FieldVisitor& pVisitor) override { engine::VisitRef(pVisitor, "mContent", mContent); }

private:
    // Content width beyond the viewport's, 0 when it fits.
    float Overhang() const;
    float mHorizontal = 0;
};
