/*
 * Lists the enabled cameras through OnEnable and OnDisable, lets Main choose among them, and
 * converts between world units and screen pixels. Both conversions share PixelsPerUnit and put the
 * owner's position at the middle of the screen, so one undoes the other up to rounding.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/render/Screen.h"

namespace engine {

namespace {
// Enabled cameras, in the order they were enabled.
std::vector<Camera*>& EnabledCameras() {
    static std::vector<Camera*> cameras;
    return cameras;
}
} // namespace

Camera* Camera::Main() {
    auto& cameras = EnabledCameras();
    // Walking backwards makes the latest enabled camera win; the second loop repeats this without
    // asking for the mark.
    for (auto it = cameras.rbegin(); it != cameras.rend(); ++it)
        if ((*it)->mMarkedMain && (*it)->IsActiveAndEnabled()) return *it;
    for (auto it = cameras.rbegin(); it != cameras.rend(); ++it)
        if ((*it)->IsActiveAndEnabled()) return *it;
    return nullptr;
}

void Camera::OnEnable() { EnabledCameras().push_back(this); }
void Camera::OnDisable() { std::erase(EnabledCameras(), this); }

float Camera::OrthographicSize() const {
    if (!mKeepReferenceWidth) return mOrthographicSize;
    // With a reference height of 2400, a size of 11.5 becomes 11.5 * 2400 / 1920 = 14.375.
    return mOrthographicSize * Screen::ReferenceHeight() / Screen::kReferenceHeight;
}

// The size is half the view's height: 1920 pixels over 2 * 11.5 units give about 83.5.
float Camera::PixelsPerUnit() const { return static_cast<float>(Screen::Height()) / (2.0f * OrthographicSize()); }

Vec3 Camera::WorldToScreenPoint(Vec3 pWorld) const {
    // A camera without an owner looks from the origin.
    Vec3 eye = Owner() ? Owner()->WorldPosition() : Vec3{};
    float ppu = PixelsPerUnit();
    return {(pWorld.x - eye.x) * ppu + Screen::Width() * 0.5f, (pWorld.y - eye.y) * ppu + Screen::Height() * 0.5f,
            pWorld.z - eye.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 pScreen) const {
    Vec3 eye = Owner() ? Owner()->WorldPosition() : Vec3{};
    float ppu = PixelsPerUnit();
    return {(pScreen.x - Screen::Width() * 0.5f) / ppu + eye.x, (pScreen.y - Screen::Height() * 0.5f) / ppu + eye.y,
            eye.z + pScreen.z};
}

void Camera::Reflect(FieldVisitor& pVisitor) {
    pVisitor.Field("orthographicSize", mOrthographicSize);
    pVisitor.Field("keepReferenceWidth", mKeepReferenceWidth);
    pVisitor.Field("backgroundColor", mBackground);
    pVisitor.Field("main", mMarkedMain);
}

Vec2 WorldToScreenPoint(const Camera* pCamera, Vec3 pWorld) {
    if (!pCamera) return pWorld.XY();
    return pCamera->WorldToScreenPoint(pWorld).XY();
}

} // namespace engine
