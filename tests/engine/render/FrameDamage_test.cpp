// Frame damage tracking: which rectangles the differ asks to draw again, and frames drawn in parts holding the
// pixels of frames drawn whole when a picture's pixels, a colour or the set of drawn things change.
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "engine/render/FrameDamage.h"
#include "engine/render/Sprite.h"
#include "engine/ui/BackdropCache.h"
#include "engine/ui/UiSceneFixture.h"

using namespace engine;

namespace {
const PixelRect kBounds{0, 0, 1000, 1000};

DrawCallRecord Call(uint64_t pSignature, PixelRect pBox, bool pClippable = true) {
    DrawCallRecord call;
    call.signature = call.layout = pSignature;
    call.box = pBox;
    call.clippable = pClippable;
    return call;
}

// An unscaled copy of a texture at pRevision, changed since pSince inside pChanged (target pixels).
DrawCallRecord Copy(uint64_t pRevision, uint64_t pSince, PixelRect pChanged, PixelRect pBox = {100, 100, 400, 400}) {
    DrawCallRecord call = Call(7000 + pRevision, pBox);
    call.layout = 7000;
    call.revision = pRevision;
    call.changedSince = pSince;
    call.changed = pChanged;
    return call;
}

std::vector<PixelRect> Rects(const DamagePlan& pPlan) {
    return pPlan.kind == DamagePlan::Kind::Rects ? pPlan.rects : std::vector<PixelRect>{};
}
} // namespace

TEST(FrameDamageTest, PlansFromCallDifferences) {
    const DrawCallRecord clear = Call(1, kBounds), panel = Call(2, {0, 0, 1000, 200}),
                         button = Call(3, {50, 50, 20, 20});
    const DrawCallRecord toast = Call(4, {300, 800, 200, 50}), recoloured = Call(5, {50, 50, 20, 20});
    struct Case {
        const char* name;
        std::vector<DrawCallRecord> before, after;
        DamagePlan::Kind kind;
        std::vector<PixelRect> rects;
    };
    const std::vector<Case> cases = {
        {"same calls", {clear, panel, button}, {clear, panel, button}, DamagePlan::Kind::Nothing, {}},
        {"colour changed", {clear, panel, button}, {clear, panel, recoloured}, DamagePlan::Kind::Rects, {button.box}},
        {"call appeared", {clear, panel, button}, {clear, panel, toast, button}, DamagePlan::Kind::Rects, {toast.box}},
        {"call vanished", {clear, toast, panel, button}, {clear, panel, button}, DamagePlan::Kind::Rects, {toast.box}},
        {"order swapped", {clear, button, toast}, {clear, toast, button}, DamagePlan::Kind::Rects, {button.box}},
        {"background changed", {clear, button}, {Call(9, kBounds), button}, DamagePlan::Kind::Whole, {}},
        {"texture changed in a part",
         {clear, Copy(10, 0, {})},
         {clear, Copy(11, 10, {200, 200, 30, 30})},
         DamagePlan::Kind::Rects,
         {{200, 200, 30, 30}}},
        // Its pixels changed since a revision this frame never drew: all of it.
        {"texture changed since unknown",
         {clear, Copy(10, 0, {})},
         {clear, Copy(12, 11, {200, 200, 30, 30})},
         DamagePlan::Kind::Rects,
         {{100, 100, 400, 400}}},
        {"texture upload changed nothing",
         {clear, Copy(10, 0, {})},
         {clear, Copy(11, 10, {})},
         DamagePlan::Kind::Nothing,
         {}},
    };
    for (const Case& c : cases) {
        const DamagePlan plan = FrameDamage::Compare(c.before, c.after, kBounds);
        EXPECT_EQ(plan.kind, c.kind) << c.name;
        EXPECT_EQ(Rects(plan), c.rects) << c.name;
    }
}

TEST(FrameDamageTest, DamageGrowsOverEveryUnclippableCallItMeets) {
    // A turned picture meeting the changed button, and a resampled one meeting the turned picture: both drawn whole.
    const DrawCallRecord clear = Call(1, kBounds), button = Call(2, {100, 100, 20, 20});
    const DrawCallRecord turned = Call(3, {110, 110, 100, 100}, false), scaled = Call(4, {200, 150, 50, 50}, false);
    const DrawCallRecord apart = Call(5, {600, 600, 50, 50}, false);
    const DrawCallRecord pressed = Call(6, {100, 100, 20, 20});
    const DamagePlan plan = FrameDamage::Compare(std::vector{clear, button, turned, scaled, apart},
                                                 std::vector{clear, pressed, turned, scaled, apart}, kBounds);
    EXPECT_EQ(Rects(plan), (std::vector<PixelRect>{{100, 100, 150, 110}}));
}

TEST(FrameDamageTest, ManyScatteredChangesBecomeAFewDisjointRectanglesCoveringThemAll) {
    std::vector<DrawCallRecord> before{Call(1, kBounds)}, after{Call(1, kBounds)};
    std::vector<PixelRect> changed;
    for (int i = 0; i < 12; ++i) {
        const PixelRect box{(i % 4) * 240 + 10, (i / 4) * 300 + 10, 20, 20};
        changed.push_back(box);
        before.push_back(Call(100 + i, box));
        after.push_back(Call(200 + i, box));
    }
    const DamagePlan plan = FrameDamage::Compare(before, after, kBounds);
    ASSERT_EQ(plan.kind, DamagePlan::Kind::Rects);
    EXPECT_LE(plan.rects.size(), FrameDamage::kMaxRects);
    for (size_t i = 0; i < plan.rects.size(); ++i)
        for (size_t j = i + 1; j < plan.rects.size(); ++j)
            EXPECT_TRUE(plan.rects[i].Intersect(plan.rects[j]).Empty());
    for (const PixelRect& box : changed) {
        bool covered = false;
        for (const PixelRect& r : plan.rects)
            covered = covered || box.Intersect(r) == box;
        EXPECT_TRUE(covered) << box.x << "," << box.y;
    }
}

namespace {
// A display whose every frame is also drawn whole and compared with the tracked one.
class DamagedFramesTest : public UiSceneTest {
protected:
    void SetUp() override {
        Display::SetDamageTracking(true);
        OpenDisplay(1080, 1920);
        display->SetDamageCheck(true);
        camera->SetBackgroundColor({0.1f, 0.2f, 0.3f, 1});
    }
    // Runs a frame and returns how many pixels it drew (the whole frame counts all of them).
    uint64_t Frame() {
        const uint64_t before = display->DrawnFrames().pixelsDrawn;
        engine.Step();
        EXPECT_EQ(display->DamageChecked().differing, 0u)
            << "first differing frame " << display->DamageChecked().firstDifferingFrame;
        return display->DrawnFrames().pixelsDrawn - before;
    }
    static constexpr uint64_t kWhole = 1080 * 1920;
};

struct CountingOverlay final : DisplayOverlay {
    bool showing = false;
    int draws = 0;
    bool HandleEvent(const SDL_Event&) override { return false; }
    bool HandlePointer(const PointerAction&) override { return false; }
    bool Showing() const override { return showing; }
    void Draw(SDL_Renderer* pRenderer, int, int) override {
        ++draws;
        SDL_Rect r{0, 0, 4, 4};
        SDL_SetRenderDrawColor(pRenderer, 255, 0, 255, 255);
        SDL_RenderFillRect(pRenderer, &r);
    }
    void ReleaseRenderer() override {}
};
} // namespace

TEST_F(DamagedFramesTest, APicturesChangedPixelsAndAColourChangeAreDrawnAgainAndNothingElse) {
    std::vector<uint32_t> pixels(200 * 200, 0xFF336699u);
    auto sprite = Sprite::FromPixels(200, 200, pixels.data(), "fixture");
    SceneObject* picture = Box("picture", nullptr, {-200, 300}, {200, 200});
    picture->GetComponent<Image>()->SetSprite(sprite);
    SceneObject* box = Box("box", nullptr, {200, -300}, {100, 100}, {1, 0, 0, 1});
    EXPECT_EQ(Frame(), kWhole);
    EXPECT_EQ(Frame(), 0u) << "a still frame draws nothing";
    const Color before = display->PixelAt(250, 570);

    // Ten by ten pixels of the picture: only they are drawn again.
    std::vector<uint32_t> block(10 * 10, 0xFFFFFF00u);
    sprite->WritePixels(5, 5, 10, 10, block.data(), 10);
    EXPECT_EQ(Frame(), 100u);
    EXPECT_EQ(ToRgba(display->PixelAt(250, 570)), (Rgba{255, 255, 0, 255}));
    EXPECT_NE(ToRgba(before), ToRgba(display->PixelAt(250, 570)));

    box->GetComponent<Image>()->SetColor({0, 1, 0, 1});
    EXPECT_EQ(Frame(), 100u * 100u);
    EXPECT_EQ(ToRgba(display->PixelAt(740, 1260)), (Rgba{0, 255, 0, 255}));

    // Gone and back: its box each time.
    box->SetActive(false);
    EXPECT_EQ(Frame(), 100u * 100u);
    EXPECT_EQ(ToRgba(display->PixelAt(740, 1260)), (Rgba{26, 51, 77, 255}));
    box->SetActive(true);
    EXPECT_EQ(Frame(), 100u * 100u);
    EXPECT_GT(display->DamageChecked().frames, 5u);
}

TEST_F(DamagedFramesTest, AChangeOverATurnedPictureDrawsOnlyItsOwnBoxOfTheKeptTurnedCopy) {
    std::vector<uint32_t> pixels(300 * 300);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = (i % 7 == 0 ? 0x80000000u : 0xFF000000u) | static_cast<uint32_t>(i * 2654435761u & 0xFFFFFF);
    SceneObject* picture = Box("picture", nullptr, {0, 0}, {300, 300});
    auto* image = picture->GetComponent<Image>();
    image->SetSprite(Sprite::FromPixels(300, 300, pixels.data(), "turned"));
    image->SetInPlaceRotation(true);
    picture->transform().localEulerAngles.z = 17;
    SceneObject* box = Box("box", nullptr, {20, 10}, {40, 40}, {1, 0, 0, 0.5f});
    Frame();
    EXPECT_EQ(Frame(), 0u);
    for (Color colour : {Color{0, 1, 0, 0.5f}, Color{0, 0, 1, 0.75f}}) {
        box->GetComponent<Image>()->SetColor(colour);
        EXPECT_EQ(Frame(), 40u * 40u);
    }
    // Turned on: the picture's whole box.
    picture->transform().localEulerAngles.z = 18;
    EXPECT_GT(Frame(), 300u * 300u);
}

TEST_F(DamagedFramesTest, ScreenshotResizeAndAShowingOverlayMakeTheNextFrameWhole) {
    Box("box", nullptr, {0, 0}, {100, 100}, {1, 0, 0, 1});
    Frame();
    EXPECT_EQ(Frame(), 0u);
    ASSERT_TRUE(display->SaveScreenshot(std::filesystem::path(QB_TEST_BINARY_DIR) / "damage-screenshot.png"));
    EXPECT_EQ(Frame(), kWhole);
    EXPECT_EQ(Frame(), 0u);

    CountingOverlay overlay;
    Display::SetOverlay(&overlay);
    EXPECT_EQ(Frame(), 0u) << "a hidden overlay draws nothing";
    EXPECT_EQ(overlay.draws, 0);
    overlay.showing = true;
    Frame();
    EXPECT_EQ(overlay.draws, 1);
    overlay.showing = false;
    // The overlay's pixels are drawn over.
    EXPECT_EQ(Frame(), kWhole);
    EXPECT_EQ(ToRgba(display->PixelAt(1, 1)), (Rgba{26, 51, 77, 255}));
    Display::SetOverlay(nullptr);

    display->Resize(540, 960);
    const uint64_t before = display->DrawnFrames().whole;
    engine.Step();
    EXPECT_EQ(display->DrawnFrames().whole, before + 1);
}

TEST_F(DamagedFramesTest, TrackingOffDrawsEveryFrameWhole) {
    Box("box", nullptr, {0, 0}, {100, 100}, {1, 0, 0, 1});
    Display::SetDamageTracking(false);
    const auto counts = display->DrawnFrames();
    engine.RunFrames(3);
    EXPECT_EQ(display->DrawnFrames().pixelsDrawn, counts.pixelsDrawn);
    Display::SetDamageTracking(true);
    EXPECT_EQ(Frame(), kWhole);
}

// A pop-up's dim over falling confetti over a still scene: the scene under the confetti is put back from the
// confetti's kept frame every frame while the dim's own backdrop keeps changing, whichever of the two was enabled
// first, and every frame holds the pixels of the same frame drawn with no backdrop kept at all.
TEST_F(DamagedFramesTest, AStillSceneUnderMovingConfettiIsPutBackUnderAPopUpsDim) {
    // Compared below with frames drawn with no backdrop kept; the check's second drawing of each frame would show
    // the caches every scene twice.
    display->SetDamageCheck(false);
    std::vector<uint32_t> pixels(400 * 400, 0xFF336699u);
    for (size_t i = 0; i < pixels.size(); i += 7)
        pixels[i] = 0xFFCC8844u;
    SceneObject* picture = Box("picture", nullptr, {0, 200}, {400, 400});
    picture->GetComponent<Image>()->SetSprite(Sprite::FromPixels(400, 400, pixels.data(), "scene"));
    Box("label", nullptr, {0, -400}, {300, 60}, {0.9f, 0.9f, 0.2f, 1});
    SceneObject* confetti = SceneObject::Create("Confetti", canvasObject);
    confetti->SetLayer(Layers::UI);
    SceneObject* piece = Box("piece", confetti, {-300, 600}, {30, 30}, {1, 0.3f, 0.3f, 1});
    Box("button", nullptr, {0, -700}, {200, 80}, {0.2f, 0.8f, 0.3f, 1});
    SceneObject* dim = Box("dim", nullptr, {0, 0}, {1080, 1920}, {0, 0, 0, 0.6f});
    Box("panel", nullptr, {0, 0}, {600, 500}, {1, 1, 1, 1});
    // The dim's cache is enabled first: which one lies under the other comes from the drawing order.
    auto* outer = dim->AddComponent<BackdropCache>();
    auto* inner = confetti->AddComponent<BackdropCache>();

    std::vector<std::vector<uint32_t>> shown;
    auto capture = [&] {
        SDL_Surface* frame = display->Frame();
        std::vector<uint32_t> copy;
        for (int y = 0; y < frame->h; ++y) {
            auto* row =
                reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(frame->pixels) + y * frame->pitch);
            copy.insert(copy.end(), row, row + frame->w);
        }
        return copy;
    };
    constexpr int kFrames = 6;
    Frame();
    const int innerHits = inner->Hits(), outerCopies = outer->Copies();
    for (int i = 0; i < kFrames; ++i) {
        RectTransform::Of(piece)->SetAnchoredPosition({-300.0f + 90 * i, 600.0f - 130 * i});
        Frame();
        shown.push_back(capture());
    }
    EXPECT_GE(inner->Hits(), innerHits + kFrames - 1) << "the scene under the confetti is put back";
    EXPECT_LE(outer->Copies(), outerCopies + 1) << "the changing frame under the dim is not copied each frame";

    inner->SetEnabled(false);
    outer->SetEnabled(false);
    for (int i = 0; i < kFrames; ++i) {
        SCOPED_TRACE(i);
        RectTransform::Of(piece)->SetAnchoredPosition({-300.0f + 90 * i, 600.0f - 130 * i});
        Frame();
        EXPECT_TRUE(capture() == shown[static_cast<size_t>(i)]);
    }
}
