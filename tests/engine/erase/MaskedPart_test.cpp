// An erasable picture that keeps its masked copy for its visible box only draws the very frames its whole masked
// picture draws: at every screen scale, with the box at the picture's edge or off the screen, after a reset.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <vector>

#include <SDL.h>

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
// Draws one picture in two ways and compares the finished frames byte by byte. The cover is erased
// through a mask stored for its visible box; the reference shows the same masked pixels as a
// full-size picture in the same place. Pointer strokes are injected in reference coordinates and
// worked off frame by frame, and the eraser's mask then supplies the pixels for the reference.
// Both objects share one engine and display, so they swap their active flags and are not shown
// together. The cases at the end repeat this for several screen sizes, boxes and positions.
constexpr int kSide = 600;

struct Case {
    const char* name;
    int screenWidth, screenHeight;
    PixelRect opaque; // the picture's visible box
    Vec3 position;    // of the picture, in world units
};
// GoogleTest finds this overload by the argument's namespace and prints the case's name in a
// failure instead of the raw bytes of the struct.
void PrintTo(const Case& pCase, std::ostream* pOut) { *pOut << pCase.name; }

// The visible box: colours that vary by pixel, a soft left column, transparent black around.
std::vector<uint32_t> MakePicture(const PixelRect& pBox) {
    std::vector<uint32_t> pixels(static_cast<size_t>(kSide) * kSide, 0);
    // The box has to lie inside the kSide square, since the index below is not checked. A box at
    // {380, 330} of size 220 by 270 ends exactly at 600 on both axes.
    for (int y = pBox.y; y < pBox.y + pBox.h; ++y)
        for (int x = pBox.x; x < pBox.x + pBox.w; ++x) {
            // The left column is partly transparent but not zero, so it still belongs to the
            // visible box and also puts blending to the test.
            const uint32_t alpha = x == pBox.x ? 0x60 : 0xFF;
            // Alpha sits in the top byte, then x, y and a constant. In the first case pixel (170,
            // 120) lies in the soft column and becomes 0x60AA785A at index 120 * 600 + 170 =
            // 72170.
            pixels[static_cast<size_t>(y) * kSide + x] =
                alpha << 24 | static_cast<uint32_t>(x & 0xFF) << 16 | static_cast<uint32_t>(y & 0xFF) << 8 | 0x5A;
        }
    return pixels;
}

class MaskedPartTest : public EngineTest, public ::testing::WithParamInterface<Case> {
protected:
    MaskedPartTest() {
        const Case& c = GetParam();
        display = std::make_unique<Display>(engine, DisplayOptions{true, c.screenWidth, c.screenHeight});
        display->SetDamageCheck(true);
        camera = SceneObject::Create("Main Camera")->AddComponent<Camera>();
        const std::vector<uint32_t> picture = MakePicture(c.opaque);
        cover = SceneObject::Create("cover");
        cover->SetWorldPosition(c.position);
        renderer = cover->AddComponent<SpriteRenderer>();
        renderer->SetSprite(Sprite::FromPixels(kSide, kSide, picture.data(), "cover"));
        card = cover->AddComponent<MaskEraser>();
        card->SetCamera(camera);
        card->SetSurface(renderer);
        card->SetBrushScale({0.5f, 0.5f});
        card->SetMaskExtent(MaskExtent::VisibleBox);
        // The same place, showing a whole-picture copy of the masked pixels when asked.
        reference = SceneObject::Create("reference");
        reference->SetWorldPosition(c.position);
        referenceRenderer = reference->AddComponent<SpriteRenderer>();
        // Inactive from the start, so the first frames show the cover alone.
        reference->SetActive(false);
        MaskEraser::SetStrokeGate([] { return true; });
    }
    // The gate is static and would otherwise stay in force for tests that run after this one.
    ~MaskedPartTest() override { MaskEraser::SetStrokeGate(nullptr); }

    // Takes a picture pixel through local, world and screen space to the reference coordinates
    // injected input expects. The pixel may lie outside the picture: a box at x = 0 starts its
    // stroke at x = -30.
    Vec2 Reference(Vec2 pPixel) const {
        Vec2 local = card->Frame().PixelToLocal(pPixel);
        Vec3 world = cover->TransformPoint({local.x, local.y, 0});
        Vec3 screen = camera->WorldToScreenPoint(world);
        return Screen::ScreenToReference({screen.x, screen.y});
    }
    // Each call advances the engine by one frame. The bytes are copied out, h rows of pitch bytes
    // each, so that an earlier frame can be compared after later ones are drawn.
    std::vector<uint8_t> FrameBytes() {
        engine.Step();
        const SDL_Surface* frame = display->Frame();
        const auto* bytes = static_cast<const uint8_t*>(frame->pixels);
        return {bytes, bytes + static_cast<size_t>(frame->h) * frame->pitch};
    }
    // The frame the whole masked picture draws in the part's place.
    std::vector<uint8_t> WholePictureFrame() {
        const EraseMask& mask = card->Mask();
        std::vector<uint32_t> masked(static_cast<size_t>(kSide) * kSide);
        // The last argument is the row stride in bytes, 600 * 4 = 2400. The buffer has room for
        // the whole picture, not just for the stored box.
        mask.CopyMaskedPixels(mask.Bounds(), masked.data(), kSide * 4);
        referenceRenderer->SetSprite(Sprite::FromPixels(kSide, kSide, masked.data(), "whole"));
        cover->SetActive(false);
        reference->SetActive(true);
        std::vector<uint8_t> frame = FrameBytes();
        reference->SetActive(false);
        cover->SetActive(true);
        // Draws one frame with the cover back in place and drops it, so the swap is over before
        // the caller goes on.
        FrameBytes();
        return frame;
    }
    // Gives every pointer event a frame of its own. A path of three points takes four steps: down,
    // two moves and up. The path must not be empty.
    void Stroke(const std::vector<Vec2>& pPath) {
        InjectedInput::PointerDown(Reference(pPath.front()));
        engine.Step();
        for (size_t i = 1; i < pPath.size(); ++i) {
            InjectedInput::PointerMove(Reference(pPath[i]));
            engine.Step();
        }
        InjectedInput::PointerUp(Reference(pPath.back()));
        engine.Step();
    }

    std::unique_ptr<Display> display;
    Camera* camera = nullptr;
    SceneObject* cover = nullptr;
    SceneObject* reference = nullptr;
    SpriteRenderer* renderer = nullptr;
    SpriteRenderer* referenceRenderer = nullptr;
    MaskEraser* card = nullptr;
};
} // namespace

TEST_P(MaskedPartTest, DrawsTheFramesOfTheWholeMaskedPicture) {
    const Case& c = GetParam();
    ASSERT_TRUE(display->IsOpen());
    ASSERT_TRUE(card->Init());
    ASSERT_EQ(card->Mask().StoredRect(), c.opaque);
    EXPECT_TRUE(renderer->ShowsPart());
    EXPECT_EQ(card->MaskedSprite()->PixelWidth(), c.opaque.w);
    EXPECT_EQ(card->MaskedSprite()->PixelHeight(), c.opaque.h);
    // The sprite on show is just the size of the box, yet the renderer must still report the size
    // of the whole picture.
    EXPECT_EQ(renderer->WorldSize(), (Vec2{kSide, kSide} / Sprite::kUnitsPerWorldUnit));

    const std::vector<uint8_t> unerased = FrameBytes();
    EXPECT_TRUE(unerased == WholePictureFrame()) << "before any stroke";

    // Across the box and out over its edges, through the soft column.
    const PixelRect& box = c.opaque;
    // For the box {170, 120, 240, 300} the path runs from (140, 210) through (290, 300) to (440,
    // 450).
    Stroke({{box.x - 30.0f, box.y + box.h * 0.3f},
            {box.x + box.w * 0.5f, box.y + box.h * 0.6f},
            {box.x + box.w + 30.0f, box.y + box.h + 30.0f}});
    const std::vector<uint8_t> erased = FrameBytes();
    // Without this check a stroke that missed the picture would let the comparison below pass on
    // an unchanged frame.
    EXPECT_FALSE(erased == unerased) << "the stroke shows";
    EXPECT_TRUE(erased == WholePictureFrame()) << "after a stroke";

    // A failed stroke puts the part back as it was.
    card->ResetMask();
    const std::vector<uint8_t> reset = FrameBytes();
    EXPECT_TRUE(reset == unerased) << "after a reset";
    EXPECT_TRUE(reset == WholePictureFrame()) << "after a reset";

    // Read last, so that the frames of the swaps, the stroke and the reset are all covered.
    EXPECT_EQ(display->DamageChecked().differing, 0u)
        << "first frame drawn by damage unlike the whole frame " << display->DamageChecked().firstDifferingFrame;
}

INSTANTIATE_TEST_SUITE_P(
    ScreensAndBoxes, MaskedPartTest,
    ::testing::Values(Case{"one to one, box inside", 1080, 1920, {170, 120, 240, 300}, {0, 0, 0}},
                      Case{"one to one, box at the bottom right edge", 1080, 1920, {380, 330, 220, 270}, {0, 0, 0}},
                      Case{"one to one, box at the top left edge", 1080, 1920, {0, 0, 260, 200}, {0, 0, 0}},
                      Case{"one to one, half off the screen", 1080, 1920, {100, 140, 420, 300}, {-8, 3, 0}},
                      Case{"half scale", 540, 960, {170, 120, 240, 300}, {0, 0, 0}},
                      Case{"larger screen", 1242, 2208, {380, 330, 220, 270}, {1.3f, -2, 0}},
                      Case{"odd scale", 721, 1283, {0, 0, 260, 200}, {0.37f, 0.11f, 0}}),
    [](const ::testing::TestParamInfo<Case>& pInfo) { return "Case" + std::to_string(pInfo.index); });
