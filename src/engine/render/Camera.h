// Orthographic 2D camera: the view of the world onto the screen and the conversions between them.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// The camera looks down the z axis at its object's world position; rotation is ignored. Its orthographic size is
// half the height of the view in world units (11.5 by default: the screen height spans 23 world units). Like the
// canvases, a camera that keeps the reference width (the default) gains height on screens narrower than 9:16: its
// size is then the set size times Screen::ReferenceHeight() / 1920, so the view stays as wide as on a 9:16 screen.
class Camera : public Component {
    QB_COMPONENT(Camera, "Camera")
public:
    static constexpr float kDefaultOrthographicSize = 11.5f;

    // The first enabled camera marked as main (the most recently enabled when several are), else any enabled
    // camera; nullptr when none is active.
    static Camera* Main();

    // The size in force on the current screen.
    float OrthographicSize() const;
    // The size on a 9:16 screen (and on wider ones).
    float ReferenceOrthographicSize() const { return mOrthographicSize; }
    void SetOrthographicSize(float pSize) { mOrthographicSize = pSize > 0.0001f ? pSize : 0.0001f; }
    bool KeepsReferenceWidth() const { return mKeepReferenceWidth; }
    void SetKeepReferenceWidth(bool pKeep) { mKeepReferenceWidth = pKeep; }
    Color BackgroundColor() const { return mBackground; }
    void SetBackgroundColor(Color pColor) { mBackground = pColor; }
    bool IsMarkedMain() const { return mMarkedMain; }
    void SetMarkedMain(bool pMain) { mMarkedMain = pMain; }

    // Screen pixels per world unit.
    float PixelsPerUnit() const;
    // World point to screen point (pixels, origin bottom-left); z is the distance in front of the camera.
    Vec3 WorldToScreenPoint(Vec3 pWorld) const;
    // Screen point to world point; pScreen.z is the distance in front of the camera.
    Vec3 ScreenToWorldPoint(Vec3 pScreen) const;

    void Reflect(FieldVisitor& pVisitor) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float mOrthographicSize = kDefaultOrthographicSize;
    bool mKeepReferenceWidth = true;
    Color mBackground = Color::Black();
    bool mMarkedMain = true;
};

// World point to screen point through a camera; with no camera the world point is taken as the screen point.
Vec2 WorldToScreenPoint(const Camera* pCamera, Vec3 pWorld);

} // namespace engine
