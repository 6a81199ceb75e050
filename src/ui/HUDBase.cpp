/*
 * Ties a UI label to a scene object. Awake caches the label's RectTransform and Init stores the
 * target, canvas and camera, so Refresh can place the label only once both have run. Nothing here
 * runs per frame, so the label follows a moving target only as often as Refresh is called. Refresh
 * looks each reference up anew and leaves the label where it was if one is gone.
 */
#include "ui/HUDBase.h"

#include "engine/core/Log.h"

void HUDBase::Awake() {
    mRectTrans = Owner()->GetComponent<engine::RectTransform>();
    if (!mRectTrans) {
        engine::Log::Error("RectTransform is invalid.");
        return;
    }
    OnCreated();
}

void HUDBase::Init(engine::SceneObject* pTarget, engine::Canvas* pRootCanvas, engine::Camera* pCamera, float pHOffset) {
    if (!pTarget) {
        engine::Log::Error("Target is invalid.");
        return;
    }
    mTargetTrans = pTarget;
    mRootCanvas = pRootCanvas;
    mCamera = pCamera;
    mHOffset = pHOffset;
    mIsActive = true;
    Refresh();
    OnInit();
}

void HUDBase::Refresh() {
    engine::SceneObject* target = mTargetTrans.Get();
    engine::Camera* camera = mCamera.Get();
    if (!target || !camera) return;
    engine::Canvas* canvas = mRootCanvas.Get();
    engine::RectTransform* label = mRectTrans.Get();
    if (!canvas || !label) return;
    auto* canvasRect = canvas->Owner()->GetComponent<engine::RectTransform>();
    if (!canvasRect) return;

    constexpr engine::Vec3 kUp{0, 1, 0};
    engine::Vec3 world = target->WorldPosition() + kUp * mHOffset;
    engine::Vec3 screen = camera->WorldToScreenPoint(world);
    engine::Vec2 local;
    // On a failed conversion local holds no usable point, so the label keeps its last position.
    if (!canvasRect->ScreenPointToLocalPoint({screen.x, screen.y}, canvas->RenderCamera(), local)) return;
    label->Owner()->transform().localPosition = {local.x, local.y, 0};
}

void HUDBase::RefreshHeight(float pHeight) {
    mHOffset = pHeight;
    Refresh();
}

void HUDBase::Destroy() {
    // Only Init sets mIsActive, so Destroy does nothing before Init or on a second call.
    if (!mIsActive) return;
    mIsActive = false;
    ResetTarget(nullptr);
    OnTeardown();
    if (DelDestroy) {
        // The callback is moved out and DelDestroy cleared before the call, so the owner may call
        // Destroy again or delete the label inside it; no member is touched afterwards.
        auto callback = std::move(DelDestroy);
        DelDestroy = nullptr;
        callback(this);
    }
}

void HUDBase::Reflect(engine::FieldVisitor& pVisitor) {
    engine::VisitRef(pVisitor, "mTargetTrans", mTargetTrans);
    engine::VisitRef(pVisitor, "mRootCanvas", mRootCanvas);
    engine::VisitRef(pVisitor, "mCamera", mCamera);
    pVisitor.Field("mHOffset", mHOffset);
}
