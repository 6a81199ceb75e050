// World-following label: placed over its target's point through the world camera and the canvas, errors for a
// missing rectangle or target, teardown once.
#include <gtest/gtest.h>

#include "engine/ui/UiSceneFixture.h"
#include "ui/HUDBase.h"

using namespace engine;

namespace {
// Places a label on a canvas over a point in the world and checks it in screen pixels, with the
// canvas drawn by one camera and the world seen through another. The recording subclass counts the
// lifecycle hooks and keeps the targets passed to ResetTarget, then hands them on to the base
// class. A label is created on a rectangle, bound by Init, moved by Refresh or RefreshHeight, and
// released by Destroy or with its object.
class RecordingHud : public HUDBase {
    QB_COMPONENT(RecordingHud, "RecordingHud")
public:
    int created = 0, inited = 0, teardowns = 0;
    std::vector<SceneObject*> resets;
    void ResetTarget(SceneObject* pTarget) override {
        resets.push_back(pTarget);
        HUDBase::ResetTarget(pTarget);
    }
    void OnCreated() override { ++created; }
    void OnInit() override { ++inited; }
    void OnTeardown() override {
        ++teardowns;
        ++sTeardowns;
    }
    // Static, so it can still be read once the label itself has been destroyed.
    inline static int sTeardowns = 0;
};

// The two cameras differ in position and zoom, so a label projected through the wrong one lands
// visibly elsewhere. The target at (6, 2) is one unit right of the world camera's centre and two
// above it.
class HUDBaseTest : public UiSceneTest {
protected:
    void SetUp() override {
        OpenDisplay(540, 960);
        canvas->SetWorldCamera(camera);
        // The world is seen by its own camera, off to the right and zoomed in twice.
        SceneObject* worldCamObject = SceneObject::Create("WorldCamera");
        worldCamObject->transform().localPosition = {5, 0, -10};
        worldCamera = worldCamObject->AddComponent<Camera>();
        worldCamera->SetMarkedMain(false);
        worldCamera->SetOrthographicSize(Camera::kDefaultOrthographicSize / 2);
        target = SceneObject::Create("Target");
        target->transform().localPosition = {6, 2, 0};
        engine.Step();
    }
    // The rectangle is in place before the component is added, because the label checks for it on
    // creation.
    RecordingHud* NewLabel() {
        SceneObject* object = SceneObject::Create("Label", canvasObject);
        RectTransform::Of(object)->SetSizeDelta({200, 60});
        return object->AddComponent<RecordingHud>();
    }
    // Where the label shows on the screen, and where the world point shows through the world camera.
    Vec2 LabelOnScreen(HUDBase* pLabel) { return canvas->WorldToScreen(pLabel->Owner()->WorldPosition()); }
    // Drops the depth that the projection returns; only the pixel position is compared.
    Vec2 PointOnScreen(Vec3 pWorld) {
        Vec3 s = worldCamera->WorldToScreenPoint(pWorld);
        return {s.x, s.y};
    }

    Camera* worldCamera = nullptr;
    SceneObject* target = nullptr;
};

void ExpectNear(Vec2 pActual, Vec2 pExpected, float pTolerance = 0.5f) {
    EXPECT_NEAR(pActual.x, pExpected.x, pTolerance);
    EXPECT_NEAR(pActual.y, pExpected.y, pTolerance);
}
} // namespace

// The height offset is added in world units before projecting: 2 + 0.5 = 2.5. One world unit is
// 1920 / 11.5, about 167 canvas units, so the label sits near (167, 417).
TEST_F(HUDBaseTest, InitPlacesTheLabelOverTheTargetThroughTheWorldCamera) {
    RecordingHud* label = NewLabel();
    label->Init(target, canvas, worldCamera, 0.5f);
    EXPECT_TRUE(label->IsActive());
    EXPECT_EQ(label->TargetTrans(), target);
    EXPECT_EQ(label->inited, 1);
    // (6, 2.5) is (1, 2.5) world units from the world camera; 1920 / 11.5 canvas units each.
    Vec3 local = label->Owner()->transform().localPosition;
    EXPECT_NEAR(local.x, 1 * 1920 / 11.5f, 0.05f);
    EXPECT_NEAR(local.y, 2.5f * 1920 / 11.5f, 0.05f);
    EXPECT_FLOAT_EQ(local.z, 0);
    engine.Step(); // the layout pass keeps the position
    ExpectNear(LabelOnScreen(label), PointOnScreen({6, 2.5f, 0}));
}

// Moving the target is not enough: after three frames the label is still over (6, 2), and its
// owner has to call Refresh. RefreshHeight stores the new offset and places the label at once, at
// -1 + 2 = 1.
TEST_F(HUDBaseTest, FollowsOnlyWhenRefreshed) {
    RecordingHud* label = NewLabel();
    label->Init(target, canvas, worldCamera, 0);
    target->transform().localPosition = {4, -1, 0};
    engine.RunFrames(3);
    ExpectNear(LabelOnScreen(label), PointOnScreen({6, 2, 0}));
    label->Refresh();
    ExpectNear(LabelOnScreen(label), PointOnScreen({4, -1, 0}));
    label->RefreshHeight(2);
    EXPECT_FLOAT_EQ(label->HeightOffset(), 2);
    ExpectNear(LabelOnScreen(label), PointOnScreen({4, 1, 0}));
}

// An overlay canvas maps to the screen without a camera, yet the label must land on the same
// pixel: the target's 2 plus the offset 1 gives height 3.
TEST_F(HUDBaseTest, WorksOnAnOverlayCanvasToo) {
    canvas->SetMode(Canvas::RenderMode::ScreenSpaceOverlay);
    engine.Step();
    RecordingHud* label = NewLabel();
    label->Init(target, canvas, worldCamera, 1);
    engine.Step();
    ExpectNear(LabelOnScreen(label), PointOnScreen({6, 3, 0}));
}

TEST_F(HUDBaseTest, MissingTargetOrCameraChangesNothing) {
    LogCapture log;
    RecordingHud* label = NewLabel();
    // A position other than zero, so that a reset to the origin would be noticed as well as a
    // move.
    label->Owner()->transform().localPosition = {10, 20, 0};
    label->Init(nullptr, canvas, worldCamera, 1);
    EXPECT_TRUE(log.ContainsError("Target is invalid."));
    EXPECT_FALSE(label->IsActive());
    EXPECT_FALSE(label->HasTarget());
    EXPECT_EQ(label->inited, 0);
    // Init gives up on a null target before it stores anything, the offset of 1 included.
    EXPECT_FLOAT_EQ(label->HeightOffset(), 0);

    label->Init(target, canvas, nullptr, 1); // no camera: stored, but nothing to project with
    EXPECT_TRUE(label->IsActive());
    EXPECT_EQ(label->Owner()->transform().localPosition, (Vec3{10, 20, 0}));
}

// Without a rectangle the label logs an error and skips OnCreated. A proper label has no target
// yet at this point, and that must not be reported as an error.
TEST_F(HUDBaseTest, CreationNeedsARectangle) {
    LogCapture log;
    RecordingHud* bare = SceneObject::Create("Bare")->AddComponent<RecordingHud>();
    EXPECT_TRUE(log.ContainsError("RectTransform is invalid."));
    EXPECT_EQ(bare->created, 0);
    RecordingHud* label = NewLabel();
    EXPECT_EQ(label->created, 1);
    EXPECT_FALSE(log.Contains("Target is invalid."));
}

TEST_F(HUDBaseTest, DestroyTearsDownOnce) {
    RecordingHud* label = NewLabel();
    label->Destroy(); // never initialised: nothing to tear down
    EXPECT_EQ(label->teardowns, 0);

    label->Init(target, canvas, worldCamera, 0);
    int calls = 0;
    // The callback runs after the target has been cleared, so it can identify the label but no
    // longer reach its target.
    label->DelDestroy = [&](HUDBase* pLabel) {
        ++calls;
        EXPECT_EQ(pLabel, label);
        EXPECT_FALSE(pLabel->HasTarget());
    };
    label->Destroy();
    // The second call must do nothing: the callback is emptied and the label inactive after the
    // first.
    label->Destroy();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(label->teardowns, 1);
    EXPECT_FALSE(label->IsActive());
    EXPECT_FALSE(label->DelDestroy);
    // A single null entry shows that teardown clears the target through ResetTarget, and that
    // neither Init nor the early Destroy went through it.
    EXPECT_EQ(label->resets, (std::vector<SceneObject*>{nullptr}));
}

TEST_F(HUDBaseTest, DestroyingTheObjectTearsTheLabelDown) {
    RecordingHud* label = NewLabel();
    label->Init(target, canvas, worldCamera, 0);
    label->DelDestroy = [](HUDBase*) { ADD_FAILURE() << "DelDestroy belongs to Destroy"; };
    // Earlier tests in the same process raise the static count, so it starts again from zero here.
    RecordingHud::sTeardowns = 0;
    // This path runs the teardown hook without the callback. After the frame the label pointer
    // must not be used.
    SceneObject::Destroy(label->Owner());
    engine.Step();
    EXPECT_EQ(RecordingHud::sTeardowns, 1);
}
