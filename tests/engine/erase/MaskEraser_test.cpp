// The mask-erasing component driven by the pointer: every step of a frame is stamped, joined by lines.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/erase/MaskEraser.h"
#include "engine/input/InjectedInput.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/render/Screen.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {
constexpr int kSide = 800;

// An opaque 800 x 800 picture in the middle of a headless screen, its mask open to every stroke.
class MaskEraserTest : public EngineTest {
protected:
    MaskEraserTest() {
        display = std::make_unique<Display>(engine, DisplayOptions{});
        camera = SceneObject::Create("Main Camera")->AddComponent<Camera>();
        SceneObject* cover = SceneObject::Create("cover");
        auto* renderer = cover->AddComponent<SpriteRenderer>();
        std::vector<uint32_t> opaque(static_cast<size_t>(kSide) * kSide, 0xFF3080C0u);
        renderer->SetSprite(Sprite::FromPixels(kSide, kSide, opaque.data(), "cover"));
        card = cover->AddComponent<MaskEraser>();
        card->SetCamera(camera);
        card->SetSurface(renderer);
        card->SetBrushScale({0.5f, 0.5f}); // 70 pixels across
        MaskEraser::SetStrokeGate([] { return true; });
    }
    ~MaskEraserTest() override { MaskEraser::SetStrokeGate(nullptr); }

    Vec2 Reference(Vec2 pPixel) const {
        Vec2 local = card->Frame().PixelToLocal(pPixel);
        Vec3 world = card->Owner()->TransformPoint({local.x, local.y, 0});
        Vec3 screen = camera->WorldToScreenPoint(world);
        return Screen::ScreenToReference({screen.x, screen.y});
    }
    std::vector<uint8_t> MaskBytes() const {
        const EraseMask& mask = card->Mask();
        return {mask.MaskData(), mask.MaskData() + static_cast<size_t>(mask.StoredRect().w) * mask.StoredRect().h};
    }
    uint8_t MaskAt(Vec2 pPixel) const {
        return card->Mask().MaskAt(static_cast<int>(pPixel.x), static_cast<int>(pPixel.y));
    }

    // Down at the first point, then movesPerFrame[i] moves in frame i; the lift at the last point comes with the
    // last frame's moves, or in a frame of its own.
    void Play(const std::vector<Vec2>& pPath, const std::vector<int>& pMovesPerFrame, bool pLiftWithLastMoves) {
        InjectedInput::PointerDown(Reference(pPath.front()));
        engine.Step();
        size_t next = 1;
        for (size_t frame = 0; frame < pMovesPerFrame.size(); ++frame) {
            for (int k = 0; k < pMovesPerFrame[frame] && next < pPath.size(); ++k)
                InjectedInput::PointerMove(Reference(pPath[next++]));
            if (frame + 1 < pMovesPerFrame.size() || !pLiftWithLastMoves) engine.Step();
        }
        InjectedInput::PointerUp(Reference(pPath.back()));
        engine.Step();
        engine.Step();
    }

    std::unique_ptr<Display> display;
    Camera* camera = nullptr;
    MaskEraser* card = nullptr;
};
} // namespace

TEST_F(MaskEraserTest, MovesInTheLiftFrameAreStampedLikeMovesBeforeIt) {
    ASSERT_TRUE(display->IsOpen());
    ASSERT_TRUE(card->Init());
    // A zigzag of 12 points across the picture.
    std::vector<Vec2> path;
    for (int i = 0; i < 12; ++i)
        path.push_back({100.0f + 50.0f * i, i % 2 == 0 ? 150.0f : 650.0f});

    struct Case {
        const char* name;
        std::vector<int> movesPerFrame;
        bool liftWithLastMoves;
    };
    const Case reference{"one move a frame, lift alone", std::vector<int>(11, 1), false};
    const Case cases[] = {
        {"second half and lift in one frame", {1, 1, 1, 1, 1, 6}, true},
        {"all moves and lift in one frame", {11}, true},
        {"all moves in one frame, lift alone", {11}, false},
    };
    Play(path, reference.movesPerFrame, reference.liftWithLastMoves);
    const std::vector<uint8_t> expected = MaskBytes();
    EXPECT_EQ(MaskAt(path.back()), EraseMask::kErased);
    EXPECT_FALSE(card->Mask().InStroke());
    for (const Case& c : cases) {
        card->ResetMask();
        Play(path, c.movesPerFrame, c.liftWithLastMoves);
        EXPECT_TRUE(MaskBytes() == expected) << c.name;
        EXPECT_FALSE(card->Mask().InStroke()) << c.name;
    }
}

TEST_F(MaskEraserTest, AFastCurveInOneFrameErasesTheArcNotTheChord) {
    ASSERT_TRUE(display->IsOpen());
    ASSERT_TRUE(card->Init());
    // Half a circle of radius 300 around the picture's centre, from the left to the right, over the top: the
    // pointer goes down at its start, the 10 samples after it arrive in one frame, 94 pixels apart (the brush is
    // 70 across).
    const Vec2 centre{kSide * 0.5f, kSide * 0.5f};
    const float radius = 300;
    std::vector<Vec2> arc;
    for (int i = 0; i <= 10; ++i) {
        float angle = 3.14159265f * static_cast<float>(i) / 10.0f;
        arc.push_back({centre.x - radius * std::cos(angle), centre.y - radius * std::sin(angle)});
    }
    ASSERT_GT(Vec2::Distance(arc[0], arc[1]), card->Mask().BrushFootprint().x);
    Play(arc, {10}, false);

    for (size_t i = 0; i + 1 < arc.size(); ++i) {
        Vec2 between = (arc[i] + arc[i + 1]) * 0.5f;
        EXPECT_EQ(MaskAt(between), EraseMask::kErased) << "between samples " << i << " and " << i + 1;
    }
    // The chord from the first to the last sample runs through the centre, far from the arc.
    EXPECT_EQ(MaskAt((arc.front() + arc.back()) * 0.5f), EraseMask::kVisible);
}
