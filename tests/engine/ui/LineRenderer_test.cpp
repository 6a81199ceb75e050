// The line renderer: world points drawn in the canvas's order, width in world units, colours along the line,
// the material alpha, dots and round ends.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/ui/LineRenderer.h"
#include "engine/ui/UiSceneFixture.h"

using namespace engine;

namespace {
// Canvas units per world unit on a camera canvas at the default orthographic size.
constexpr float kUnits = 1920.0f / 23.0f;

class LineRendererTest : public UiSceneTest {
protected:
    void SetUp() override {
        OpenDisplay();
        camera->SetBackgroundColor(Color::Black());
        Box("Picture", nullptr, {0, 0}, {600, 600}, Color::White());
        SceneObject* object = SceneObject::Create("Line", canvasObject);
        line = object->AddComponent<LineRenderer>();
        line->SetWidth(0.5f); // about 42 canvas units
        line->SetStartColor({1, 0, 0, 1});
        line->SetEndColor({1, 0, 0, 1});
        line->SetPositions({{-2, 0, 0}, {2, 0, 0}});
    }
    Rgba At(Vec2 pCanvas) {
        display->RenderFrame();
        return ToRgba(PixelAtCanvas(pCanvas));
    }
    LineRenderer* line = nullptr;
};
} // namespace

TEST_F(LineRendererTest, DrawsOverEarlierElementsAndUnderLaterOnes) {
    Box("Panel", nullptr, {100, 0}, {100, 100}, {0, 0, 1, 1});
    EXPECT_EQ(At({-100, 0}), (Rgba{255, 0, 0, 255})) << "over the picture";
    EXPECT_EQ(At({100, 0}), (Rgba{0, 0, 255, 255})) << "under the later panel";
    EXPECT_EQ(At({-100, 30}), (Rgba{255, 255, 255, 255})) << "beyond half the width";
    EXPECT_EQ(At({-100, 15}), (Rgba{255, 0, 0, 255})) << "within half the width";
}

TEST_F(LineRendererTest, EndsAreRoundCapsOfHalfTheWidth) {
    float end = 2 * kUnits; // 167 canvas units
    EXPECT_EQ(At({-end - 12, 0}), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(At({-end - 30, 0}), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(At({-end - 16, 17}), (Rgba{255, 255, 255, 255})) << "a cap, not a square end";
}

TEST_F(LineRendererTest, ColourBlendsFromStartToEndByDistance) {
    line->SetStartColor({1, 0, 0, 1});
    line->SetEndColor({0, 0, 1, 1});
    // The middle point is off centre: colour follows the distance walked, not the point index.
    line->SetPositions({{-2, 0, 0}, {-1, 0, 0}, {2, 0, 0}});
    Rgba nearStart = At({-1.9f * kUnits, 0});
    Rgba middle = At({0, 0});
    Rgba nearEnd = At({1.9f * kUnits, 0});
    EXPECT_GT(nearStart.r, 230);
    EXPECT_GT(nearEnd.b, 230);
    EXPECT_NEAR(middle.r, 128, 6);
    EXPECT_NEAR(middle.b, 128, 6);
}

TEST_F(LineRendererTest, MaterialColourTintsAndItsAlphaFadesTheLine) {
    line->SetStartColor(Color::White());
    line->SetEndColor(Color::White());
    line->SetMaterialColor({0, 1, 0, 1});
    EXPECT_EQ(At({0, 0}), (Rgba{0, 255, 0, 255}));
    line->SetMaterialColor({0, 1, 0, 0.5f});
    Rgba half = At({0, 0});
    EXPECT_NEAR(half.r, 128, 3);
    EXPECT_EQ(half.g, 255);
    line->SetMaterialColor({0, 1, 0, 0});
    EXPECT_EQ(At({0, 0}), (Rgba{255, 255, 255, 255}));
}

TEST_F(LineRendererTest, PointCountShapesWhatIsDrawn) {
    line->SetPositionCount(0);
    EXPECT_EQ(At({0, 0}), (Rgba{255, 255, 255, 255})) << "no points, no line";
    line->SetPositions({{1, 1, 0}});
    EXPECT_EQ(At({kUnits, kUnits}), (Rgba{255, 0, 0, 255})) << "one point is a dot";
    EXPECT_EQ(At({kUnits + 30, kUnits}), (Rgba{255, 255, 255, 255}));

    line->SetPositionCount(3); // grows with copies of the last point
    EXPECT_EQ(line->GetPosition(2), (Vec3{1, 1, 0}));
    line->SetPosition(2, {-1, 1, 0});
    EXPECT_FLOAT_EQ(line->Length(), 2.0f);
    EXPECT_EQ(At({0, kUnits}), (Rgba{255, 0, 0, 255}));
}

namespace {
std::vector<uint32_t> FramePixels(Display& pDisplay) {
    pDisplay.RenderFrame();
    const SDL_Surface* frame = pDisplay.Frame();
    std::vector<uint32_t> pixels(static_cast<size_t>(frame->w) * frame->h);
    for (int y = 0; y < frame->h; ++y)
        std::memcpy(pixels.data() + static_cast<size_t>(y) * frame->w,
                    static_cast<const uint8_t*>(frame->pixels) + y * frame->pitch, frame->w * 4u);
    return pixels;
}

// A wavy stroke of 200 points, as a finger draws one.
std::vector<Vec3> Wave() {
    std::vector<Vec3> points;
    for (int i = 0; i < 200; ++i)
        points.push_back({-3 + 0.03f * i, std::sin(0.15f * i) * 1.5f, 0});
    return points;
}
} // namespace

TEST_F(LineRendererTest, AGrowingLineDrawsTheSamePixelsAsTheWholeLine) {
    const std::vector<Vec3> wave = Wave();
    line->SetWidth(0.2f);
    // End colour a hair off the start colour (the same bytes): the line is drawn whole every frame.
    line->SetEndColor({1, 0, 0.001f, 1});
    line->SetPositions(wave);
    std::vector<uint32_t> whole = FramePixels(*display);
    // One colour: grown a point a frame, the settled part comes from the line's layer.
    line->SetEndColor({1, 0, 0, 1});
    line->SetPositions({});
    for (const Vec3& p : wave) {
        std::vector<Vec3> grown = line->Positions();
        grown.push_back(p);
        line->SetPositions(grown);
        display->RenderFrame();
    }
    EXPECT_TRUE(FramePixels(*display) == whole);
}

TEST_F(LineRendererTest, AChangedLineLeavesNothingOfTheOldOneBehind) {
    line->SetWidth(0.2f);
    const std::vector<Vec3> wave = Wave();
    std::vector<Vec3> moved;
    for (const Vec3& p : wave)
        moved.push_back({p.x, p.y + 3, 0});
    line->SetPositions(moved);
    std::vector<uint32_t> movedAlone = FramePixels(*display);
    line->SetPositions({});
    FramePixels(*display);
    line->SetPositions(wave);
    FramePixels(*display);
    line->SetPositions(moved); // not an extension of the drawn line: its layer starts again
    EXPECT_TRUE(FramePixels(*display) == movedAlone);
}

// The layer outlives a stroke and its line: what a later stroke or a later line draws shows nothing of the
// strokes before it, and equals that line drawn whole.
TEST_F(LineRendererTest, ALaterStrokeOrLineShowsNothingOfTheStrokesBefore) {
    const std::vector<Vec3> wave = Wave();
    std::vector<Vec3> moved, shortStroke;
    for (const Vec3& p : wave)
        moved.push_back({p.x, p.y + 3, 0});
    shortStroke.assign(moved.begin(), moved.begin() + 20); // too few points for the layer
    line->SetWidth(0.2f);
    auto drawWhole = [&](const std::vector<Vec3>& pPoints) {
        line->SetEndColor({1, 0, 0.001f, 1}); // a hair off the start colour: drawn whole, no layer
        line->SetPositions(pPoints);
        std::vector<uint32_t> pixels = FramePixels(*display);
        line->SetEndColor({1, 0, 0, 1});
        return pixels;
    };
    auto grow = [&](const std::vector<Vec3>& pPoints) {
        line->SetPositions({});
        display->RenderFrame();
        for (const Vec3& p : pPoints) {
            std::vector<Vec3> grown = line->Positions();
            grown.push_back(p);
            line->SetPositions(grown);
            display->RenderFrame();
        }
        return FramePixels(*display);
    };
    const std::vector<uint32_t> movedWhole = drawWhole(moved), shortWhole = drawWhole(shortStroke);
    grow(wave);
    EXPECT_TRUE(grow(moved) == movedWhole) << "second stroke of the same line";
    grow(wave);
    EXPECT_TRUE(grow(shortStroke) == shortWhole) << "short stroke after a long one";
    grow(wave);
    line->SetPositions(shortStroke);
    EXPECT_TRUE(FramePixels(*display) == shortWhole) << "short line set over a long stroke";

    // The line goes with its level; the next level's line takes the layer over.
    grow(wave);
    SceneObject::Destroy(line->Owner());
    engine.Step();
    line = SceneObject::Create("Next line", canvasObject)->AddComponent<LineRenderer>();
    line->SetStartColor({1, 0, 0, 1});
    line->SetEndColor({1, 0, 0, 1});
    line->SetWidth(0.2f);
    EXPECT_TRUE(grow(moved) == movedWhole) << "stroke of the next line";
}

// The layer is made while the line waits for its stroke, and drawn every frame: neither the stroke's first frames
// nor the frame it ends in redraw the whole frame.
TEST_F(LineRendererTest, AStrokeRedrawsOnlyAroundItself) {
    Display::SetDamageTracking(true);
    line->SetWidth(0.2f);
    line->SetPositions({});
    for (int i = 0; i < 3; ++i)
        display->RenderFrame();
    const uint64_t wholeBefore = display->DrawnFrames().whole;
    for (const Vec3& p : Wave()) {
        std::vector<Vec3> grown = line->Positions();
        grown.push_back(p);
        line->SetPositions(grown);
        display->RenderFrame();
    }
    line->SetPositions({});
    display->RenderFrame();
    EXPECT_EQ(display->DrawnFrames().whole, wholeBefore);
}
