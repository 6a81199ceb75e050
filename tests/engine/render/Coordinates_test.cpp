// Screen, world and canvas coordinates: the camera view, the canvas size and scale, reference points.
#include <gtest/gtest.h>

#include "engine/ui/UiSceneFixture.h"
#include "engine/ui/UiTree.h"

using namespace engine;

namespace {
void ExpectNear(Vec2 pActual, Vec2 pExpected, float pTolerance = 0.01f) {
    EXPECT_NEAR(pActual.x, pExpected.x, pTolerance);
    EXPECT_NEAR(pActual.y, pExpected.y, pTolerance);
}

struct ScreenCase {
    int width, height;
    float canvasWidth;   // canvas units
    float canvasHeight;  // canvas units
    float pixelsPerUnit; // canvas scale
};
} // namespace

class CoordinatesTest : public UiSceneTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(CoordinatesTest, CanvasWorldAndScreenAgree) {
    const ScreenCase c = GetParam();
    OpenDisplay(c.width, c.height);
    engine.Step();
    auto* root = RectTransform::Of(canvasObject);
    EXPECT_NEAR(root->Size().x, c.canvasWidth, 0.01f);
    EXPECT_NEAR(root->Size().y, c.canvasHeight, 0.01f);
    EXPECT_NEAR(canvas->ScaleFactor(), c.pixelsPerUnit, 1e-5f);
    EXPECT_NEAR(Screen::CanvasScale(), c.pixelsPerUnit, 1e-5f);

    // 23 world units span 1920 canvas units (the screen height at 9:16 and wider, more on a narrower screen); the
    // world origin is the screen centre.
    const float halfHeight = 11.5f * c.canvasHeight / 1920.0f;
    EXPECT_NEAR(camera->OrthographicSize(), halfHeight, 1e-4f);
    ExpectNear(camera->WorldToScreenPoint({0, 0, 0}).XY(), {c.width / 2.0f, c.height / 2.0f});
    ExpectNear(camera->WorldToScreenPoint({0, halfHeight, 0}).XY(), {c.width / 2.0f, static_cast<float>(c.height)});
    ExpectNear(camera->ScreenToWorldPoint({0, 0, 0}).XY(), {-halfHeight * c.width / c.height, -halfHeight});

    // One world unit is 1920 / 23 canvas units.
    SceneObject* box = Box("box", nullptr, {1920.0f / 23.0f, -2 * 1920.0f / 23.0f}, {10, 10});
    ExpectNear(box->WorldPosition().XY(), {1, -2}, 1e-4f);
    // The canvas's top-right corner is the screen's top-right corner.
    Vec3 corners[4];
    root->GetWorldCorners(corners);
    ExpectNear(camera->WorldToScreenPoint(corners[2]).XY(),
               {static_cast<float>(c.width), static_cast<float>(c.height)});

    // Screen point to a local point of the box and back.
    Vec2 local;
    ASSERT_TRUE(
        RectTransform::Of(box)->ScreenPointToLocalPoint(camera->WorldToScreenPoint({1, -2, 0}).XY(), camera, local));
    ExpectNear(local, {0, 0}, 1e-3f);
    ASSERT_TRUE(
        RectTransform::Of(box)->ScreenPointToLocalPoint(camera->WorldToScreenPoint({2, -2, 0}).XY(), camera, local));
    ExpectNear(local, {1920.0f / 23.0f, 0}, 1e-2f);

    // Reference points: origin top-left, y down, one unit per canvas unit.
    ExpectNear(Screen::ReferenceToScreen({0, 0}), {0, static_cast<float>(c.height)});
    ExpectNear(Screen::ReferenceToScreen({c.canvasWidth / 2, c.canvasHeight / 2}), {c.width / 2.0f, c.height / 2.0f});
    ExpectNear(Screen::ReferenceToScreen({c.canvasWidth, c.canvasHeight}), {static_cast<float>(c.width), 0});
    ExpectNear(Screen::ScreenToReference(Screen::ReferenceToScreen({123, 456})), {123, 456});
}

INSTANTIATE_TEST_SUITE_P(
    Screens, CoordinatesTest,
    ::testing::Values(ScreenCase{540, 960, 1080, 1920, 0.5f}, ScreenCase{1080, 1920, 1080, 1920, 1.0f},
                      ScreenCase{1200, 1920, 1200, 1920, 1.0f}, ScreenCase{960, 960, 1920, 1920, 0.5f},
                      ScreenCase{1080, 2400, 1080, 2400, 1.0f}, ScreenCase{1080, 2340, 1080, 2340, 1.0f},
                      ScreenCase{400, 1200, 1080, 3240, 400.0f / 1080.0f}),
    [](const auto& info) { return std::to_string(info.param.width) + "x" + std::to_string(info.param.height); });

// The other ways to fit the screen: a canvas matched to the height narrows on a narrow screen, and a camera that
// does not keep the reference width keeps its size.
TEST_F(UiSceneTest, HeightMatchedCanvasAndFixedCameraNarrowOnATallScreen) {
    OpenDisplay(1080, 2400);
    canvas->SetMatchMode(Canvas::ScreenMatchMode::MatchWidthOrHeight);
    camera->SetKeepReferenceWidth(false);
    engine.Step();
    auto* root = RectTransform::Of(canvasObject);
    EXPECT_NEAR(root->Size().x, 1080.0f * 1920.0f / 2400.0f, 0.01f);
    EXPECT_NEAR(root->Size().y, 1920.0f, 0.01f);
    EXPECT_FLOAT_EQ(camera->OrthographicSize(), 11.5f);
    Vec3 corners[4];
    root->GetWorldCorners(corners);
    ExpectNear(camera->WorldToScreenPoint(corners[2]).XY(), {1080, 2400});
}

TEST_F(UiSceneTest, CanvasFollowsTheCameraAndItsSize) {
    OpenDisplay(540, 960);
    cameraObject->transform().localPosition = {3, 1, -10};
    SceneObject* box = Box("box", nullptr, {0, 0}, {10, 10});
    engine.Step();
    ExpectNear(box->WorldPosition().XY(), {3, 1}, 1e-4f);
    ExpectNear(camera->WorldToScreenPoint(box->WorldPosition()).XY(), {270, 480});

    // A different orthographic size rescales the canvas so that it still fills the view.
    camera->SetOrthographicSize(5);
    UpdateLayout(engine.GetWorld());
    Vec3 corners[4];
    RectTransform::Of(canvasObject)->GetWorldCorners(corners);
    EXPECT_NEAR(corners[1].y - corners[0].y, 10.0f, 1e-3f);
}

TEST_F(UiSceneTest, OverlayCanvasUsesScreenPixelsAsWorldPositions) {
    OpenDisplay(540, 960);
    SceneObject* overlayObject = SceneObject::Create("Overlay");
    auto* overlay = overlayObject->AddComponent<Canvas>();
    overlay->SetMode(Canvas::RenderMode::ScreenSpaceOverlay);
    SceneObject* box = Box("box", overlayObject, {100, 200}, {10, 10});
    engine.Step();
    EXPECT_TRUE(overlay->DrawsAsOverlay());
    // 100 and 200 canvas units from the centre at 0.5 pixels per unit.
    ExpectNear(box->WorldPosition().XY(), {270 + 50, 480 + 100}, 1e-3f);
    // An object placed at a screen position lands there (the eraser cursor does this).
    box->SetWorldPosition({10, 20, 0});
    Vec2 local;
    RectTransform::Of(box)->ScreenPointToLocalPoint({10, 20}, nullptr, local);
    ExpectNear(local, {0, 0}, 1e-3f);
    ExpectNear(WorldToScreenPoint(nullptr, {10, 20, 0}), {10, 20});
}

TEST_F(UiSceneTest, WindowResizeWidensTheCanvas) {
    OpenDisplay(540, 960);
    SceneObject* right = Box("right", nullptr, {-50, 0}, {100, 100});
    auto* rect = RectTransform::Of(right);
    rect->SetAnchors({1, 0.5f}, {1, 0.5f});
    rect->SetAnchoredPosition({-50, 0});
    engine.Step();
    ExpectNear(camera->WorldToScreenPoint(right->WorldPosition()).XY(), {540 - 25, 480});
    display->Resize(720, 960);
    engine.Step();
    EXPECT_EQ(Screen::Width(), 720);
    EXPECT_NEAR(RectTransform::Of(canvasObject)->Size().x, 1440, 0.01f);
    // Still 50 units from the right edge.
    ExpectNear(camera->WorldToScreenPoint(right->WorldPosition()).XY(), {720 - 25, 480});
    EXPECT_NEAR(rect->AnchoredPosition().x, -50, 1e-3f);
}
