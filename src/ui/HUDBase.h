// Base of a label on the UI canvas that follows a point in the game world (placed by its owner through Refresh).
#pragma once

#include <functional>

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

class HUDBase : public engine::Component {
    QB_COMPONENT(HUDBase, "HUDBase")
public:
    // Called once when the label is torn down (Destroy); set by the owner.
    std::function<void(HUDBase*)> DelDestroy;

    bool HasTarget() const { return mTargetTrans.Get() != nullptr; }
    engine::SceneObject* TargetTrans() const { return mTargetTrans.Get(); }
    bool IsActive() const { return mIsActive; }
    float HeightOffset() const { return mHOffset; }

    // pHOffset: world units added to the target's position along the world's up axis.
    void Init(engine::SceneObject* pTarget, engine::Canvas* pRootCanvas, engine::Camera* pCamera, float pHOffset);
    // Places the label over the target's point: world camera to the screen, then into the root canvas's rectangle.
    void Refresh();
    void RefreshHeight(float pHeight);
    // Tears the label down once: no target, OnTeardown, then DelDestroy.
    void Destroy();

    virtual void ResetTarget(engine::SceneObject* pTarget) { mTargetTrans = pTarget; }
    virtual void OnCreated() {}
    virtual void OnInit() {}
    virtual void OnTeardown() {}

    void Reflect(engine::FieldVisitor& pVisitor) override;

protected:
    void Awake() override;
    // The engine destroying the label's object tears it down as well.
    void OnDestroy() override { OnTeardown(); }

    engine::Ref<engine::RectTransform> mRectTrans;
    engine::Ref<engine::SceneObject> mTargetTrans;
    engine::Ref<engine::Canvas> mRootCanvas;
    engine::Ref<engine::Camera> mCamera;
    float mHOffset = 0;
    bool mIsActive = false;
};
