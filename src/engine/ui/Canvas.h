// Root of a UI tree: sizes its rectangle to the screen by a reference resolution and maps it to the screen.
#pragma once

#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"

namespace engine {

class Camera;
class SceneObject;

// A canvas on an object with no canvas above it is a root canvas; it drives its own rect transform each layout
// pass. Its size in canvas units follows the screen: scale factor = pixels per unit.
// - Expand (the default): the reference fits the screen whole. A 1080x1920 reference is 1080x1920 units on a 9:16
//   screen, wider than 1080 on a wider screen, taller than 1920 on a narrower one (Screen::CanvasScale()).
// - MatchWidthOrHeight: matched between the reference width and height by MatchWidthOrHeight() (by default the
//   height: wider than 1080 on a wider screen, narrower than 1080 on a narrower one).
// - Camera mode: the canvas lies in the world at its camera's position (the main camera unless one is set), scaled
//   so that its height fills the camera's view; with a camera that keeps the reference width, canvas and world
//   positions differ by one factor on every screen (1920 / 23 units per world unit at orthographic size 11.5). With no
//   camera at all it behaves as an overlay.
// - Overlay mode: world positions under the canvas are screen pixels (origin bottom-left); it draws on top.
// A canvas below another canvas adds nothing (its elements belong to the root canvas).
class Canvas : public Component {
    QB_COMPONENT(Canvas, "Canvas")
public:
    enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1 };
    enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1 };

    RenderMode Mode() const { return mMode; }
    void SetMode(RenderMode pMode);
    Camera* WorldCamera() const { return mCamera.Get(); }
    void SetWorldCamera(Camera* pCamera);
    int SortOrder() const { return mSortOrder; }
    void SetSortOrder(int pOrder) { mSortOrder = pOrder; }
    Vec2 ReferenceResolution() const { return mReference; }
    void SetReferenceResolution(Vec2 pReference);
    ScreenMatchMode MatchMode() const { return mMatchMode; }
    void SetMatchMode(ScreenMatchMode pMode);
    // In MatchWidthOrHeight mode: 0 matches the width, 1 the height (default), values between blend the two.
    float MatchWidthOrHeight() const { return mMatch; }
    void SetMatchWidthOrHeight(float pMatch);

    // The canvas above the object (the object's own included); nullptr outside canvases.
    static Canvas* RootOf(const SceneObject* pObject);
    bool IsRoot() const;

    // Pixels per canvas unit.
    float ScaleFactor() const;
    // The camera the canvas is drawn through; nullptr when it draws as an overlay.
    Camera* RenderCamera() const;
    bool DrawsAsOverlay() const { return RenderCamera() == nullptr; }
    // World point under the canvas to screen point and back (on the canvas plane).
    Vec2 WorldToScreen(Vec3 pWorld) const;
    Vec3 ScreenToWorld(Vec2 pScreen) const;

    // Places and sizes the root rectangle for the current screen (root canvases only).
    void Refresh();

    // True the first time it is asked: the canvas is about to be drawn for the first time.
    bool TakeFirstDraw() { return !std::exchange(mDrawnBefore, true); }

    void Reflect(FieldVisitor& pVisitor) override;

protected:
    void Awake() override;

private:
    RenderMode mMode = RenderMode::ScreenSpaceCamera;
    Ref<Camera> mCamera;
    int mSortOrder = 0;
    Vec2 mReference{1080, 1920};
    ScreenMatchMode mMatchMode = ScreenMatchMode::Expand;
    float mMatch = 1;
    float mPlaneDistance = 10;
    bool mDrawnBefore = false;
};

} // namespace engine
