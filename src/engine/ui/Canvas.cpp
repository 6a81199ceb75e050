/*
 * Computes the scale between screen pixels and canvas units and writes the root rectangle from it.
 * Setters that affect the layout store their value and call Refresh(), which does nothing unless
 * this is the topmost canvas. RenderCamera() decides between the camera and overlay paths, both
 * for that placement and for the conversions between world and screen.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Canvas::Awake() {
    RectTransform::Of(Owner());
    Refresh();
}

void Canvas::SetMode(RenderMode pMode) {
    mMode = pMode;
    Refresh();
}

void Canvas::SetWorldCamera(Camera* pCamera) {
    mCamera.Reset(pCamera);
    Refresh();
}

void Canvas::SetReferenceResolution(Vec2 pReference) {
    // ScaleFactor() divides by both sides and takes a logarithm, so a zero or negative side is
    // rejected and the previous reference stays.
    if (pReference.x > 0 && pReference.y > 0) mReference = pReference;
    Refresh();
}

void Canvas::SetMatchMode(ScreenMatchMode pMode) {
    mMatchMode = pMode;
    Refresh();
}

void Canvas::SetMatchWidthOrHeight(float pMatch) {
    mMatch = Clamp01(pMatch);
    Refresh();
}

Canvas* Canvas::RootOf(const SceneObject* pObject) {
    Canvas* root = nullptr;
    // The walk does not stop at the first canvas: each one found higher up replaces the last,
    // which leaves the topmost.
    for (const SceneObject* o = pObject; o; o = o->Parent())
        if (auto* canvas = o->GetComponent<Canvas>()) root = canvas;
    return root;
}

bool Canvas::IsRoot() const { return Owner() && RootOf(Owner()) == this; }

float Canvas::ScaleFactor() const {
    float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
    // Blending logarithms treats doubling and halving alike. With a 1080x1920 reference on a
    // 2160x1920 screen, logW is 1 and logH is 0: Expand gives scale 1, and a match of 0.5 gives
    // about 1.41.
    float logW = std::log2(w / mReference.x), logH = std::log2(h / mReference.y);
    if (mMatchMode == ScreenMatchMode::Expand) return std::exp2(std::min(logW, logH));
    return std::exp2(logW + (logH - logW) * mMatch);
}

Camera* Canvas::RenderCamera() const {
    if (mMode != RenderMode::ScreenSpaceCamera) return nullptr;
    if (Camera* camera = mCamera.Get(); camera && camera->IsActiveAndEnabled()) return camera;
    return Camera::Main();
}

Vec2 Canvas::WorldToScreen(Vec3 pWorld) const {
    if (Camera* camera = RenderCamera()) return camera->WorldToScreenPoint(pWorld).XY();
    return pWorld.XY();
}

Vec3 Canvas::ScreenToWorld(Vec2 pScreen) const {
    if (Camera* camera = RenderCamera()) return camera->ScreenToWorldPoint({pScreen.x, pScreen.y, mPlaneDistance});
    return {pScreen.x, pScreen.y, 0};
}

void Canvas::Refresh() {
    SceneObject* owner = Owner();
    if (!owner || !IsRoot()) return;
    RectTransform* rect = RectTransform::Of(owner);
    float scale = ScaleFactor();
    float w = static_cast<float>(Screen::Width()), h = static_cast<float>(Screen::Height());
    Vec3 centre{w * 0.5f, h * 0.5f, 0};
    float worldPerUnit = 1;
    if (Camera* camera = RenderCamera()) {
        Vec3 eye = camera->Owner()->WorldPosition();
        centre = {eye.x, eye.y, eye.z + mPlaneDistance};
        // The view is twice the orthographic size high and covers h pixels. At size 11.5, h 1920
        // and scale 1, a canvas unit is 23 / 1920, about 0.012 world units.
        worldPerUnit = 2.0f * camera->OrthographicSize() * scale / h;
    } else {
        worldPerUnit = scale;
    }
    Vec3 parentScale{1, 1, 1};
    if (SceneObject* parent = owner->Parent()) {
        parentScale = parent->LossyScale();
        centre = parent->InverseTransformPoint(centre);
    }
    Transform& t = owner->transform();
    // Dividing by the parent's scale cancels it, so the canvas keeps its intended world size under
    // a scaled parent.
    t.localScale = {worldPerUnit / parentScale.x, worldPerUnit / parentScale.y, 1};
    t.localEulerAngles = {0, 0, 0};
    t.localPosition.z = centre.z;
    rect->SetAnchors({0, 0}, {0, 0});
    rect->SetPivot({0.5f, 0.5f});
    rect->SetAnchoredPosition(centre.XY());
    rect->SetSizeDelta({w / scale, h / scale});
}

void Canvas::Reflect(FieldVisitor& pVisitor) {
    int mode = static_cast<int>(mMode);
    pVisitor.Field("renderMode", mode);
    // Passed through an int that starts at the current value, so a visitor that leaves it alone
    // changes nothing. Any value but 0 selects the camera mode.
    mMode = mode == 0 ? RenderMode::ScreenSpaceOverlay : RenderMode::ScreenSpaceCamera;
    pVisitor.Field("sortOrder", mSortOrder);
    pVisitor.Field("referenceResolution", mReference);
    int matchMode = static_cast<int>(mMatchMode);
    pVisitor.Field("screenMatchMode", matchMode);
    mMatchMode = matchMode == 0 ? ScreenMatchMode::MatchWidthOrHeight : ScreenMatchMode::Expand;
    pVisitor.Field("matchWidthOrHeight", mMatch);
    pVisitor.Field("planeDistance", mPlaneDistance);
    VisitRef(pVisitor, "worldCamera", mCamera);
}

} // namespace engine
