// The drawing area of a draw level: records one finger stroke as world points, shows it, marks the hit points it
// passes over, and reports the stroke at the end of the frame the finger lifts.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/LineRenderer.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/PointerEvents.h"

class LineDrawer : public engine::Component,
                   public engine::PointerEnterHandler,
                   public engine::PointerExitHandler,
                   public engine::PointerDownHandler,
                   public engine::DragHandler,
                   public engine::PointerUpHandler {
    QB_COMPONENT(LineDrawer, "LineDrawer")
public:
    // World units: the step of smooth mode and the shortest segment recorded otherwise.
    static constexpr float MIN_DELTA = 0.05f;

    std::function<void(const std::vector<engine::Vec3>&)> DelDrawLinePoints;
    // Invoked when a stroke begins (the finger goes down on the area).
    std::function<void()> DelDrawBegin;
    std::function<void(int)> DelDrawEnd;

    engine::Ref<engine::LineRenderer> mLineRenderer;
    engine::Ref<engine::ParticleSystem> mDustFx;

    // The stroke's length: in smooth mode the recorded points times MIN_DELTA, otherwise the accepted segments.
    float DrawLength() const;
    const std::vector<engine::Vec3>& LinePositions() const { return mLinePositions; }
    int TouchedCount() const { return static_cast<int>(mTouchedPath.size()); }

    void InitDrawer(engine::SceneObject* pTransPencil, engine::Color pDrawColor);
    void SetSmoothDraw(bool pSmooth) { mSmoothDraw = pSmooth; }
    void ShowPencil(bool pShow);
    // pPos: the pencil's position on its screen-space canvas (screen pixels).
    void LocatePencil(engine::Vec3 pPos);
    void LocateDustFx(engine::Vec3 pPos);

    void OnPointerEnter(engine::PointerEventData& pEvent) override;
    void OnPointerExit(engine::PointerEventData& pEvent) override;
    void OnPointerDown(engine::PointerEventData& pEvent) override;
    void OnDrag(engine::PointerEventData& pEvent) override;
    void OnPointerUp(engine::PointerEventData& pEvent) override;

    // Copies every recorded point into the line renderer.
    void DrawLine();
    // Takes the first hit point under the pointer that the stroke has not touched yet.
    void CheckIfHitRihgtPoint(engine::PointerEventData& pEvent);
    void OnEnd();

    void Reflect(engine::FieldVisitor& pVisitor) override;

protected:
    void Awake() override;

private:
    // The end-of-frame report of the stroke that just ended.
    void DelayEnd();

    std::vector<engine::Vec3> mLinePositions;
    float mDrawLength = 0;
    float mLineZ = 0;
    bool mIsCursorIn = false;
    engine::Ref<engine::SceneObject> mTransPencil;
    engine::Ref<engine::SceneObject> mDustFxTrans;
    std::vector<engine::Ref<engine::SceneObject>> mTouchedPath;
    bool mSmoothDraw = false;
};
