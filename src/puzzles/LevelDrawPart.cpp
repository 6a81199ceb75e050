/*
 * Controls the pictures, hints and hit points of one draw level. Awake takes over the points
 * already placed under mCtnDrawPath and shows the idle picture, while SetLevelTip replaces those
 * points with new ones made from a stroke. Both fill mDrawPath, which ShowPath reads, and both
 * take the point style from GameConfig. BlinkTip and ViewWin start endless fades; ResetWinAlpha
 * ends the one on the win picture.
 */
#include "puzzles/LevelDrawPart.h"

#include <stdexcept>

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "engine/ui/AlphaGroup.h"
#include "engine/ui/CircleCollider.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTweens.h"
#include "foundation/Const.h"
#include "foundation/GameConfig.h"
#include "foundation/PlayerData.h"
#include "puzzles/LineDrawer.h"

using engine::SceneObject;
using engine::Vec3;

namespace {
struct PointStyle {
    float size = 0;
    float alpha = 0;
};

// Without a GameConfig both values are 0, so points come out invisible and with no hit area; the
// error is logged for each point styled.
PointStyle ConfiguredPointStyle() {
    const GameConfig* config = GameConfig::Instance();
    if (!config) {
        engine::Log::Error("Draw level: no GameConfig, hit points have no size");
        return {};
    }
    return {config->TipPointSize, config->TipPointAlpha};
}
} // namespace

// The configured size is a radius: a value of 20 would give a 40 by 40 image around a collider of
// radius 20. The layer is left alone, so points from the level file keep the one they were loaded
// with.
void LevelDrawPart::StylePoint(SceneObject* pPoint) {
    PointStyle style = ConfiguredPointStyle();
    engine::RectTransform::Of(pPoint)->SetSizeDelta({2 * style.size, 2 * style.size});
    if (auto* collider = pPoint->GetComponent<engine::CircleCollider>()) collider->SetRadius(style.size);
    if (auto* image = pPoint->GetComponent<engine::Image>()) image->SetColor({0, 1, 0, style.alpha});
}

void LevelDrawPart::Awake() {
    mDrawPath.clear();
    if (SceneObject* container = mCtnDrawPath.Get()) {
        for (size_t i = 0; i < container->ChildCount(); ++i) {
            SceneObject* point = container->Child(i);
            // Destroyed children can still be listed under the container and must not enter
            // mDrawPath.
            if (!point->IsAlive()) continue;
            StylePoint(point);
            mDrawPath.emplace_back(point);
        }
    }
    if (SceneObject* win = mGobWin.Get())
        if (auto* group = win->GetComponent<engine::AlphaGroup>()) group->SetAlpha(1);
    ShowWin(false);
    // The hand guide shows only while the player's current level is below 4.
    ShowGuide(PlayerData::Instance()->CurrentLevel() < 4);
}

void LevelDrawPart::ShowWin(bool pShow) {
    if (SceneObject* idle = mGobIdle.Get()) idle->SetActive(!pShow);
    if (SceneObject* win = mGobWin.Get()) win->SetActive(pShow);
}

void LevelDrawPart::ShowGuide(bool pShow) {
    if (SceneObject* guide = mGobGuide.Get()) guide->SetActive(pShow);
}

void LevelDrawPart::ShowTip(bool pShow) {
    if (auto* tip = mLrdTip.Get()) tip->Owner()->SetActive(pShow);
}

void LevelDrawPart::BlinkTip() {
    engine::LineRenderer* tip = mLrdTip.Get();
    if (!tip) return;
    engine::Tween::KillTweensOf(tip);
    engine::Tween::To<float>([tip] { return tip->MaterialColor().a; },
                             [tip](float pAlpha) {
                                 // The colour is read afresh at each step and only its alpha
                                 // replaced, so a tint set during the blink survives.
                                 engine::Color c = tip->MaterialColor();
                                 c.a = pAlpha;
                                 tip->SetMaterialColor(c);
                             },
                             0.0f, 0.8f, tip)
        ->SetEase(engine::Ease::Linear)
        ->SetLoops(-1, engine::LoopType::Yoyo);
}

void LevelDrawPart::ShowPath() {
    for (auto& point : mDrawPath)
        if (SceneObject* p = point.Get()) p->SetActive(true);
}

// Unlike ShowWin, this leaves the idle picture as it is and pulses the win picture between its
// current alpha and 0. The AlphaGroup is added on demand, since the fade needs one to act on.
void LevelDrawPart::ViewWin() {
    SceneObject* win = mGobWin.Get();
    if (!win) return;
    win->SetActive(true);
    auto* group = win->GetComponent<engine::AlphaGroup>();
    if (!group) group = win->AddComponent<engine::AlphaGroup>();
    engine::Tween::KillTweensOf(group);
    engine::TweenFade(group, 0, 0.5f)->SetEase(engine::Ease::Linear)->SetLoops(-1, engine::LoopType::Yoyo);
}

// Stops the pulse and restores full alpha, but does not hide the picture; ShowWin(false) does
// that. Without an AlphaGroup there was no fade to undo.
void LevelDrawPart::ResetWinAlpha() {
    SceneObject* win = mGobWin.Get();
    if (!win) return;
    if (auto* group = win->GetComponent<engine::AlphaGroup>()) {
        engine::Tween::KillTweensOf(group);
        group->SetAlpha(1);
    }
}

void LevelDrawPart::SetLevelTip(const std::vector<Vec3>& pLinePositions) {
    // Checked before anything changes, so a rejected call leaves the old tip and points in place.
    // The code below also relies on it, because count - 1 would wrap around for an empty stroke.
    if (pLinePositions.empty()) throw std::invalid_argument("SetLevelTip: the stroke has no points");
    size_t count = pLinePositions.size();
    if (auto* tip = mLrdTip.Get()) tip->SetPositions(pLinePositions);
    // The length is estimated from the number of points, taking each as one MIN_DELTA step; the
    // real distances are not measured.
    mTipLength = static_cast<float>(count) * LineDrawer::MIN_DELTA;
    // The loop counts upwards while destroying, so it relies on Destroy leaving the child list
    // unchanged until later.
    if (SceneObject* container = mCtnDrawPath.Get())
        for (size_t i = 0; i < container->ChildCount(); ++i)
            SceneObject::Destroy(container->Child(i));
    std::vector<size_t> markers;
    // Takes every kPointStride-th point but stops short of the last, which is added separately so
    // that the stroke's end is marked exactly once. With a stride of 5 and 11 points, the loop
    // gives 0 and 5 and the line after it adds 10. A single point gives just index 0.
    for (size_t i = 0; i + 1 < count; i += kPointStride)
        markers.push_back(i);
    markers.push_back(count - 1);
    // The list is rebuilt in stroke order; without a container CreatePoint returns null and the
    // list stays empty.
    mDrawPath.clear();
    for (size_t k = 0; k < markers.size(); ++k)
        if (SceneObject* point = CreatePoint(static_cast<int>(k), pLinePositions[markers[k]]))
            mDrawPath.emplace_back(point);
}

SceneObject* LevelDrawPart::CreatePoint(int pIndex, Vec3 pPos) {
    SceneObject* container = mCtnDrawPath.Get();
    if (!container) {
        engine::Log::Error("Draw level: no hit-point container");
        return nullptr;
    }
    PointStyle style = ConfiguredPointStyle();
    SceneObject* point = SceneObject::Create("Points_" + std::to_string(pIndex), container);
    auto* image = point->AddComponent<engine::Image>();
    image->SetSpritePath(kHitPointSprite);
    image->SetColor({0, 1, 0, style.alpha});
    // Keeps the markers from catching pointer events meant for what lies beneath them.
    image->SetRaycastTarget(false);
    point->transform().localScale = {1, 1, 1};
    auto* rect = engine::RectTransform::Of(point);
    rect->SetSizeDelta({2 * style.size, 2 * style.size});

    engine::Camera* camera = engine::Camera::Main();
    engine::RectTransform* area = engine::RectTransform::Of(container);
    // Has to come before the conversion, which depends on the area's current placement.
    area->SyncChain();
    engine::Vec2 screen = engine::WorldToScreenPoint(camera, pPos);
    engine::Vec2 local;
    if (!area->ScreenPointToLocalPoint(screen, camera, local))
        engine::Log::Error("Draw level: hit point " + std::to_string(pIndex) + " is off the drawing area's plane");
    engine::Rect r = area->GetRect();
    // Shifts the origin to the centre of the area, wherever its pivot is. If the rectangle is (0,
    // 0, 200, 100), its centre is (100, 50), and a local point (130, 50) gets the anchored
    // position (30, 0).
    rect->SetAnchoredPosition(local - engine::Vec2{r.x + r.w * 0.5f, r.y + r.h * 0.5f});
    point->transform().localPosition.z = 0;
    point->AddComponent<engine::CircleCollider>()->SetRadius(style.size);
    point->SetLayer(Const::Layer::CorrectPoint());
    return point;
}

// mDrawPath is not visited, because Awake rebuilds it from the container's children.
void LevelDrawPart::Reflect(engine::FieldVisitor& pVisitor) {
    pVisitor.Field("mDrawColor", mDrawColor);
    engine::VisitRef(pVisitor, "mGobIdle", mGobIdle);
    engine::VisitRef(pVisitor, "mGobWin", mGobWin);
    engine::VisitRef(pVisitor, "mGobGuide", mGobGuide);
    engine::VisitRef(pVisitor, "mCtnDrawPath", mCtnDrawPath);
    engine::VisitRef(pVisitor, "mLrdTip", mLrdTip);
    pVisitor.Field("mTipLength", mTipLength);
}
