// The line drawer: recording a stroke (normal and smooth mode), the hit test, the drawing area's edges, the
// end-of-frame report, the pencil and its dust.
#include <gtest/gtest.h>

#include "engine/input/InjectedInput.h"
#include "engine/ui/CircleCollider.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiSceneFixture.h"
#include "puzzles/LineDrawer.h"

using namespace engine;

namespace {
// This comes to about 83.5, so a hit point at world (1, 1) sits about 83.5 canvas units right of
// and above the area's centre, and the 800 unit wide area reaches about 4.79 world units to either
// side.
constexpr float kUnits = 1920.0f / 23.0f; // canvas units per world unit

class LineDrawerTest : public UiSceneTest {
protected:
    void SetUp() override {
        OpenDisplay();
        // Wired up before its creation runs, as the scene builders do.
        engine.GetWorld().SuspendLifecycle();
        area = Box("DrawArea", nullptr, {0, 0}, {800, 800}, Color::Clear());
        SceneObject* lineObject = SceneObject::Create("Line", area);
        auto* line = lineObject->AddComponent<LineRenderer>();
        auto* dust = SceneObject::Create("Dust", area)->AddComponent<ParticleSystem>();
        drawer = area->AddComponent<LineDrawer>();
        drawer->mLineRenderer = line;
        drawer->mDustFx = dust;
        engine.GetWorld().ResumeLifecycle(area);
        SceneObject* overlay = SceneObject::Create("Overlay");
        overlay->AddComponent<Canvas>()->SetMode(Canvas::RenderMode::ScreenSpaceOverlay);
        pencil = SceneObject::Create("Pencil", overlay);
        // This has to follow ResumeLifecycle, so that the drawer's own creation has run before it
        // is handed the pencil and the stroke colour. The red passed here is the tint the dust
        // test looks for.
        drawer->InitDrawer(pencil, {1, 0, 0, 1});
        // Reports are appended while the points below are overwritten: comparing reports with a
        // one-element vector proves that a stroke reported exactly once, and reportedPoints holds
        // the latest stroke.
        drawer->DelDrawEnd = [this](int pTouched) { reports.push_back(pTouched); };
        drawer->DelDrawLinePoints = [this](const std::vector<Vec3>& pPoints) { reportedPoints = pPoints; };
    }
    // A hit point at a world position.
    SceneObject* HitPoint(const std::string& pName, Vec2 pWorld, float pRadius = 20) {
        // The radius is in canvas units while the position is in world units. The default 20 is
        // about 0.24 world units, so points 0.6 apart, about 50 canvas units, do not overlap.
        SceneObject* point = SceneObject::Create(pName, area);
        point->SetLayer(Layers::CorrectPoint);
        RectTransform::Of(point)->SetSizeDelta({2 * pRadius, 2 * pRadius});
        RectTransform::Of(point)->SetAnchoredPosition(pWorld * kUnits);
        point->AddComponent<CircleCollider>()->SetRadius(pRadius);
        return point;
    }
    // Pointer events are injected in reference coordinates, so a world position is first scaled to
    // canvas units and then converted by the UI fixture.
    static Vec2 Ref(Vec2 pWorld) { return RefOf(pWorld * kUnits); }
    void Down(Vec2 w) { InjectedInput::PointerDown(Ref(w)); }
    void Move(Vec2 w) { InjectedInput::PointerMove(Ref(w)); }
    void Up(Vec2 w) { InjectedInput::PointerUp(Ref(w)); }
    void Frame() { engine.Step(); }
    const std::vector<Vec3>& Points() const { return drawer->LinePositions(); }

    SceneObject* area = nullptr;
    SceneObject* pencil = nullptr;
    LineDrawer* drawer = nullptr;
    std::vector<int> reports;
    std::vector<Vec3> reportedPoints;
};

void ExpectPoints(const std::vector<Vec3>& pActual, const std::vector<Vec2>& pExpected) {
    // The sizes are asserted first because the loop indexes both vectors by the expected count. A
    // failed ASSERT leaves just this helper; the calling test carries on.
    ASSERT_EQ(pActual.size(), pExpected.size());
    for (size_t i = 0; i < pExpected.size(); ++i) {
        EXPECT_NEAR(pActual[i].x, pExpected[i].x, 1e-3) << "point " << i;
        EXPECT_NEAR(pActual[i].y, pExpected[i].y, 1e-3) << "point " << i;
    }
}
} // namespace

// The finger goes down and lifts on the same spot. The down already takes the point away, so the
// test made at the lift finds nothing and the count stays at 1.
TEST_F(LineDrawerTest, TapRecordsDownAndUpTouchesThePointUnderTheFingerAndHasNoLength) {
    SceneObject* under = HitPoint("Under", {1, 1});
    SceneObject* beside = HitPoint("Beside", {1.6f, 1});
    Down({1, 1});
    Up({1, 1});
    Frame();
    ExpectPoints(Points(), {{1, 1}, {1, 1}});
    EXPECT_FLOAT_EQ(drawer->DrawLength(), 0);
    EXPECT_EQ(reports, std::vector<int>{1});
    EXPECT_FALSE(under->ActiveSelf()) << "a touched point is taken away";
    EXPECT_TRUE(beside->ActiveSelf());
}

TEST_F(LineDrawerTest, MovesShorterThanTheMinimumStepAddUpFromTheLastRecordedPoint) {
    Down({0, 0});
    Move({1, 0}); // past the drag threshold: the first drag, recorded
    Frame();
    ExpectPoints(Points(), {{0, 0}, {1, 0}});
    Move({1.03f, 0});
    Frame();
    EXPECT_EQ(Points().size(), 2u) << "0.03 from the last point: ignored";
    // This is 0.06 from the recorded point at 1.0 but just 0.03 from the previous move. It is
    // recorded because distance is measured from the last recorded point, so slow movement is not
    // lost.
    Move({1.06f, 0});
    Frame();
    ExpectPoints(Points(), {{0, 0}, {1, 0}, {1.06f, 0}});
    EXPECT_NEAR(drawer->DrawLength(), 1.06f, 1e-3);
    EXPECT_EQ(drawer->mLineRenderer->PositionCount(), 3) << "the line grows with each recorded point";
    Up({1.06f, 0});
    Frame();
    EXPECT_NEAR(drawer->DrawLength(), 1.06f, 1e-3) << "the final point adds no length";
    EXPECT_EQ(drawer->mLineRenderer->PositionCount(), 0) << "the drawn line goes when the finger lifts";
}

TEST_F(LineDrawerTest, SmoothModeResamplesAtTheMinimumStepAndTrailsTheFinger) {
    // With no threshold the first move, 0.12 world units or about 10 canvas units, already counts
    // as a drag.
    display->Events().SetDragThreshold(0);
    drawer->SetSmoothDraw(true);
    Down({0, 0});
    // Two steps of 0.05 fit into 0.12; a third would land at 0.15, past the finger.
    Move({0.12f, 0});
    Frame();
    ExpectPoints(Points(), {{0, 0}, {0.05f, 0}, {0.10f, 0}});
    Move({0.14f, 0});
    Frame();
    // 0.04 from the last point: a step would overshoot the finger.
    ExpectPoints(Points(), {{0, 0}, {0.05f, 0}, {0.10f, 0}});
    // Lifting records the finger's exact place although it is just 0.04 from the last point. That
    // makes four points, so the smooth length is four steps, about 0.20, for a path of 0.14.
    Up({0.14f, 0});
    Frame();
    ExpectPoints(Points(), {{0, 0}, {0.05f, 0}, {0.10f, 0}, {0.14f, 0}});
    EXPECT_FLOAT_EQ(drawer->DrawLength(), 4 * LineDrawer::MIN_DELTA) << "smooth length counts the points";
}

TEST_F(LineDrawerTest, EachHitPointCountsOnceInTheOrderTheStrokeReachesIt) {
    SceneObject* a = HitPoint("A", {1, 0});
    SceneObject* b = HitPoint("B", {2, 0});
    SceneObject* c = HitPoint("C", {1, 1.5f});
    Down({0, 0});
    // The stroke runs over A to B and back over A, all injected before a single frame. C lies 1.5
    // world units above A, about 125 canvas units, far outside its radius of 20.
    for (Vec2 w : std::vector<Vec2>{{0.5f, 0}, {1, 0}, {1.5f, 0}, {2, 0}, {1.5f, 0}, {1, 0}, {0.5f, 0}})
        Move(w);
    Up({0.5f, 0});
    Frame();
    EXPECT_EQ(reports, std::vector<int>{2}) << "A passed twice, counted once";
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_FALSE(b->ActiveSelf());
    EXPECT_TRUE(c->ActiveSelf());
}

TEST_F(LineDrawerTest, OnlyOnePointIsTakenPerTestWhenPointsOverlap) {
    HitPoint("Lower", {1, 1});
    HitPoint("Upper", {1, 1});
    Down({1, 1});
    Up({1, 1});
    Frame();
    EXPECT_EQ(reports, std::vector<int>{2}) << "down and up: two tests, one point each";
    reports.clear();
    HitPoint("Third", {1, 1});
    HitPoint("Fourth", {1, 1});
    Down({1, 1});
    Frame();
    // A count of 1 also shows that the two points of the previous stroke are not carried into this
    // one.
    EXPECT_EQ(drawer->TouchedCount(), 1);
    Up({1, 1});
    Frame();
}

TEST_F(LineDrawerTest, LeavingTheAreaStopsRecordingAndLiftingOutsideStillReports) {
    float edge = 400 / kUnits; // the area's right edge in world units
    Down({0, 0});
    // The edge is at about 4.79, so this move to 4.29 is the last one inside. The two moves after
    // it and the lift add no points, yet the stroke still ends with one report of zero touched
    // points.
    Move({edge - 0.5f, 0});
    Move({edge + 0.5f, 0});
    Move({edge + 1.0f, 0});
    Up({edge + 1.0f, 0});
    Frame();
    ExpectPoints(Points(), {{0, 0}, {edge - 0.5f, 0}});
    EXPECT_EQ(reports, std::vector<int>{0});
    EXPECT_EQ(reportedPoints.size(), 2u);
}

TEST_F(LineDrawerTest, ReportComesAtTheEndOfTheFrameAndPointsStayUntilTheNextStroke) {
    std::vector<std::string> order;
    // These replace the fixture's callbacks and refer to a local vector, so a stroke begun in this
    // test has to end within it.
    drawer->DelDrawEnd = [&](int) { order.push_back("end"); };
    drawer->DelDrawLinePoints = [&](const std::vector<Vec3>& p) {
        order.push_back("points " + std::to_string(p.size()));
    };
    Down({0, 0});
    Move({1, 0});
    Up({1, 0});
    bool reportedBeforeEnd = false;
    // The hook runs within the frame and remembers whether a report had already arrived by then.
    // The three points reported afterwards are the down, the drag and the lift.
    engine.AddFrameHook([&] { reportedBeforeEnd = reportedBeforeEnd || !order.empty(); });
    Frame();
    EXPECT_FALSE(reportedBeforeEnd) << "nothing is reported before the end of the frame";
    EXPECT_EQ(order, (std::vector<std::string>{"end", "points 3"}));
    Frame();
    EXPECT_EQ(Points().size(), 3u);
    Down({0.5f, 0.5f});
    Frame();
    EXPECT_EQ(Points().size(), 1u) << "the next stroke starts afresh";
    Up({0.5f, 0.5f});
    Frame();
}

TEST_F(LineDrawerTest, PencilFollowsTheFingerOnScreenAndDustFollowsTheStroke) {
    EXPECT_FALSE(pencil->ActiveSelf()) << "hidden until a stroke starts";
    Down({0, 0});
    Frame();
    EXPECT_TRUE(pencil->ActiveSelf());
    EXPECT_TRUE(drawer->mDustFx->IsPlaying());
    Move({1, 0.5f});
    Frame();
    // The pencil hangs under a screen-space overlay canvas, so its world position is compared with
    // screen pixels. The dust belongs to the drawing area and is compared in world units.
    Vec2 screen = Screen::ReferenceToScreen(Ref({1, 0.5f}));
    EXPECT_NEAR(pencil->WorldPosition().x, screen.x, 0.01);
    EXPECT_NEAR(pencil->WorldPosition().y, screen.y, 0.01);
    Vec3 dust = drawer->mDustFx->Owner()->WorldPosition();
    EXPECT_NEAR(dust.x, 1, 1e-3);
    EXPECT_NEAR(dust.y, 0.5f, 1e-3);
    EXPECT_NEAR(dust.z, drawer->Owner()->WorldPosition().z - 0.01f, 1e-5) << "just in front of the stroke";
    EXPECT_EQ(drawer->mDustFx->StartColor(), (Color{1, 0, 0, 1})) << "tinted by the level's colour";
    Up({1, 0.5f});
    Frame();
    EXPECT_FALSE(pencil->ActiveSelf());
    EXPECT_FALSE(drawer->mDustFx->IsPlaying());
}
