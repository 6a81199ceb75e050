// The eraser cursor area over the play field: follows the finger while rubbing and reports each stroke's end.
#pragma once

#include <functional>

#include "engine/core/SceneObject.h"
#include "engine/ui/PointerEvents.h"

class Eraser : public engine::Component,
               public engine::PointerEnterHandler,
               public engine::PointerExitHandler,
               public engine::PointerDownHandler,
               public engine::DragHandler,
               public engine::PointerUpHandler {
    QB_COMPONENT(Eraser, "Eraser")
public:
    // Invoked when a stroke begins (the finger goes down on the area).
    std::function<void()> DelEraseBegin;
    std::function<void()> DelEraseEnd;
    // The cursor graphic, on a screen-space canvas.
    engine::Ref<engine::SceneObject> mCtnEraser;

    bool IsErasing() const { return mIsErasing; }
    // A stroke is in progress, or it ended in this frame and its end is not reported yet: the pictures still
    // stamp the moves and the lift that arrived in that frame.
    bool IsStrokeOpen() const { return mIsErasing || mPendingEnds > 0; }
    void ShowEraser(bool pShow);
    void LocateEraser(engine::Vec3 pPos);

    void OnPointerEnter(engine::PointerEventData& pEvent) override;
    void OnPointerExit(engine::PointerEventData& pEvent) override;
    void OnPointerDown(engine::PointerEventData& pEvent) override;
    void OnDrag(engine::PointerEventData& pEvent) override;
    void OnPointerUp(engine::PointerEventData& pEvent) override;

    void Reflect(engine::FieldVisitor& pVisitor) override { engine::VisitRef(pVisitor, "mCtnEraser", mCtnEraser); }

private:
    bool mIsCursorIn = false;
    bool mIsErasing = false;
    int mPendingEnds = 0;
};
