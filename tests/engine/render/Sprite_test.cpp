// Pictures: PNG and SVG loading with their sizes, rasterising per scale, errors, caching, pixel sprites.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>

#include "engine/render/Sprite.h"
#include "engine/ui/UiSceneFixture.h"

using namespace engine;

namespace {
// The pitch counts bytes and can be larger than 4 * w, so the row offset is added to a byte
// pointer before the cast; x then steps in whole 32-bit pixels. Nothing checks the range, so x and
// y must lie inside the surface.
uint32_t PixelOf(const SDL_Surface* s, int x, int y) {
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch)[x];
}
} // namespace

class SpriteTest : public EngineTest {
protected:
    FixtureResources resources;
    // Gathers what gets logged during a test, so that a test can demand a certain error or, with
    // Lines().empty(), complete silence.
    LogCapture log;
};

TEST_F(SpriteTest, PngHasItsPixelSizeAndStraightAlphaPixels) {
    auto sprite = Sprite::Load("quad");
    ASSERT_TRUE(sprite);
    EXPECT_FALSE(sprite->IsVector());
    EXPECT_EQ(sprite->Size(), (Vec2{4, 2}));
    EXPECT_EQ(sprite->PixelWidth(), 4);
    EXPECT_EQ(sprite->PixelAt(0, 0), 0xFFFF0000u);
    EXPECT_EQ(sprite->PixelAt(3, 0), 0xFFFFFFFFu);
    // Only the alpha is compared here; the colour bits of a fully transparent pixel are left open.
    EXPECT_EQ(sprite->PixelAt(0, 1) >> 24, 0u);
    EXPECT_EQ(sprite->PixelAt(1, 1), 0x80000000u);
    // The same picture is shared while in use.
    EXPECT_EQ(Sprite::Load("quad.png").get(), sprite.get());
}

TEST_F(SpriteTest, SvgHasItsIntrinsicSizeAndRastersPerScale) {
    auto sprite = Sprite::Load("badge");
    ASSERT_TRUE(sprite);
    EXPECT_TRUE(sprite->IsVector());
    EXPECT_EQ(sprite->Size(), (Vec2{200, 100}));
    // 200x100 at scale 0.5 gives 100x50. Point (10, 25) of this raster is (20, 50) of the picture,
    // in its red left half.
    const SDL_Surface* half = sprite->RasterFor(0.5f);
    ASSERT_TRUE(half);
    EXPECT_EQ(half->w, 100);
    EXPECT_EQ(half->h, 50);
    EXPECT_EQ(PixelOf(half, 10, 25), 0xFFFF0000u);
    // Half-transparent blue comes out un-premultiplied.
    uint32_t blue = PixelOf(half, 75, 25);
    // Half of 255 is 127.5, so the alpha may round to either side. The colour must still be the
    // full 0xFF blue: premultiplied pixels would show about 0x80.
    EXPECT_NEAR(static_cast<int>(blue >> 24), 128, 1);
    EXPECT_EQ(blue & 0xFFFFFFu, 0x0000FFu);
    const SDL_Surface* full = sprite->RasterFor(1.0f);
    EXPECT_EQ(full->w, 200);
    // The same pointer comes back after another scale was rasterised in between, so rasters of
    // several scales live side by side and `half` stays valid.
    EXPECT_EQ(sprite->RasterFor(0.5f), half);

    auto viewBoxOnly = Sprite::Load("viewbox");
    ASSERT_TRUE(viewBoxOnly);
    EXPECT_EQ(viewBoxOnly->Size(), (Vec2{50, 40}));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SpriteTest, SvgPreparedAheadGivesTheSameRasterAndKeepsItThroughARelease) {
    // The comparison needs two pictures with rasters of their own, one made on demand and one
    // ahead; Load would hand out one shared picture twice.
    auto direct = Sprite::LoadFile(RenderFixtures() / "badge.svg");
    auto prepared = Sprite::LoadFile(RenderFixtures() / "badge.svg");
    ASSERT_TRUE(direct && prepared);
    prepared->PrepareAsync(0.5f);
    prepared->ReleaseRasters(); // still being prepared: kept for its next use
    const SDL_Surface* expected = direct->RasterFor(0.5f);
    const SDL_Surface* actual = prepared->RasterFor(0.5f);
    ASSERT_TRUE(expected && actual);
    ASSERT_EQ(actual->w, 100);
    // Rows are compared one at a time because the two pitches may differ; 400 bytes are the 100
    // pixels of a row, without any padding.
    for (int y = 0; y < 50; ++y)
        EXPECT_EQ(std::memcmp(static_cast<const uint8_t*>(expected->pixels) + y * expected->pitch,
                              static_cast<const uint8_t*>(actual->pixels) + y * actual->pitch, 400),
                  0);
    EXPECT_EQ(prepared->RasterBytes(), 100u * 50u * 4u) << "the prepared raster is the one used, not a second";
    // Asking another size, or dropping the sprite, while a preparation runs is safe.
    prepared->PrepareAsync(2.0f);
    // A preparation for scale 2 may still be running here. The caller must get the size it asked
    // for, 200 wide, and not the pending 400.
    EXPECT_EQ(prepared->RasterFor(1.0f)->w, 200);
    prepared->PrepareAsync(0.25f);
    // Drops the sprite right after a preparation was started, so its destruction has to cope with
    // work that may not have finished.
    prepared.reset();
    EXPECT_TRUE(log.Lines().empty());
}

// A raster prepared for a use that never comes (the picture is not drawn again) goes at the second release.
TEST_F(SpriteTest, APreparedRasterNeverTakenInGoesAtTheSecondRelease) {
    auto sprite = Sprite::LoadFile(RenderFixtures() / "badge.svg");
    // The raster at full scale gives the first release something to free; without it the zero byte
    // count below would prove nothing.
    ASSERT_TRUE(sprite && sprite->RasterFor(1.0f));
    sprite->PrepareAsync(0.5f);
    sprite->ReleaseRasters();
    EXPECT_TRUE(sprite->IsPreparing()) << "kept through one release";
    EXPECT_EQ(sprite->RasterBytes(), 0u) << "the other rasters went";
    sprite->ReleaseRasters();
    EXPECT_FALSE(sprite->IsPreparing());
    EXPECT_EQ(sprite->RasterBytes(), 0u);
    // Prepared again and drawn: the next release-and-prepare starts afresh.
    sprite->PrepareAsync(0.5f);
    // Drawing takes the prepared raster in, which ends that preparation. The one started next is
    // therefore new and must again survive its first release.
    ASSERT_TRUE(sprite->RasterFor(0.5f));
    sprite->PrepareAsync(0.25f);
    sprite->ReleaseRasters();
    EXPECT_TRUE(sprite->IsPreparing());
}

TEST_F(SpriteTest, SvgIsPreferredOverPngOfTheSameName) {
    // The name carries no extension, so the loader has to choose between the two formats; IsVector
    // tells which one it took.
    auto sprite = Sprite::Load("same");
    ASSERT_TRUE(sprite);
    EXPECT_TRUE(sprite->IsVector());
}

TEST_F(SpriteTest, MissingOrBrokenPicturesLogAnErrorAndYieldNone) {
    struct Case {
        const char* path;
        const char* error;
    } cases[] = {
        {"Image/Nowhere", "Picture not found: Image/Nowhere"},
        {"broken.svg", "Picture cannot be read"},
        {"broken.png", "Picture cannot be read"},
        {"../outside", "Picture not found"},
    };
    // Each failure must show up twice, as a null pointer for the caller and as an error in the
    // log. EXPECT lets the loop go on to the remaining paths after a mismatch.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(Sprite::Load(c.path), nullptr);
        EXPECT_TRUE(log.ContainsError(c.error));
    }
}

TEST_F(SpriteTest, PixelSpriteWritesOnlyTheChangedRegion) {
    std::vector<uint32_t> red(8 * 8, 0xFFFF0000u);
    auto sprite = Sprite::FromPixels(8, 8, red.data());
    ASSERT_TRUE(sprite);
    uint32_t green[4] = {0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u, 0xFF00FF00u};
    // The arguments are x, y, width, height, source and the source's row length in pixels. The
    // region covers columns and rows 6 to 7, so (5, 5) is the nearest pixel diagonally outside it.
    sprite->WritePixels(6, 6, 2, 2, green, 2);
    EXPECT_EQ(sprite->PixelAt(7, 7), 0xFF00FF00u);
    EXPECT_EQ(sprite->PixelAt(5, 5), 0xFFFF0000u);
    // Writes past the edge are clipped.
    sprite->WritePixels(-1, -1, 2, 2, green, 2);
    EXPECT_EQ(sprite->PixelAt(0, 0), 0xFF00FF00u);
    EXPECT_EQ(sprite->PixelAt(1, 1), 0xFFFF0000u);
    EXPECT_EQ(Sprite::FromPixels(0, 4), nullptr);
    EXPECT_TRUE(log.ContainsError("positive size"));
}

class SpriteDrawTest : public UiSceneTest {
protected:
    FixtureResources resources;
};

TEST_F(SpriteDrawTest, PixelSpriteUploadsChangesOnTheNextDraw) {
    OpenDisplay(540, 960);
    std::vector<uint32_t> red(100 * 100, 0xFFFF0000u);
    auto sprite = Sprite::FromPixels(100, 100, red.data());
    SceneObject* box = Box("box", nullptr, {0, 0}, {400, 400});
    box->GetComponent<Image>()->SetSprite(sprite);
    // Draws once with the red pixels, so that the later step has to replace something already
    // shown.
    engine.Step();
    // The 400x400 box is centred on the canvas origin with y up, and shows each picture pixel 4
    // units wide. (-150, 150) is 50 units in from the top-left corner, so about pixel (12, 12),
    // inside the area stamped below; (150, -150) is about (87, 87), outside it.
    EXPECT_EQ(ToRgba(PixelAtCanvas({-150, 150})), (Rgba{255, 0, 0, 255}));

    // Stamp the top-left quarter blue, as an erase mask does.
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x)
            sprite->Pixels()[y * 100 + x] = 0xFF0000FFu;
    // Writing through Pixels() goes around WritePixels, so the changed area has to be reported by
    // hand before the next draw.
    sprite->MarkDirty(0, 0, 50, 50);
    engine.Step();
    EXPECT_EQ(ToRgba(PixelAtCanvas({-150, 150})), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(ToRgba(PixelAtCanvas({150, -150})), (Rgba{255, 0, 0, 255}));
}

TEST_F(SpriteDrawTest, SvgImageIsDrawnAtScreenResolution) {
    OpenDisplay(1080, 1920);
    SceneObject* box = Box("badge", nullptr, {0, 0}, {1, 1});
    auto* image = box->GetComponent<Image>();
    image->SetSpritePath("badge");
    // Replaces the 1x1 size given at creation with the picture's own 200x100.
    image->SetNativeSize();
    EXPECT_EQ(RectTransform::Of(box)->Size(), (Vec2{200, 100}));
    engine.Step();
    // Red left half, half-transparent blue circle over black on the right.
    EXPECT_EQ(ToRgba(PixelAtCanvas({-50, 0})), (Rgba{255, 0, 0, 255}));
    // 50 units right of the centre is x = 150 in the picture, inside the circle. Full blue at
    // about half alpha over black leaves about 128; the tolerance covers rounding in both the
    // raster and the blend.
    Rgba blue = ToRgba(PixelAtCanvas({50, 0}));
    EXPECT_EQ(blue.r, 0);
    EXPECT_NEAR(blue.b, 128, 2);
    EXPECT_EQ(ToRgba(PixelAtCanvas({98, 48})), (Rgba{0, 0, 0, 255}));
}

TEST_F(SpriteDrawTest, ResizedSvgEndsUpRasterisedAtItsFinalSize) {
    OpenDisplay(1080, 1920);
    // Reads every third pixel of a 320x120 window centred on (540, 960), the middle of the
    // display.
    auto region = [&]() {
        std::vector<Rgba> pixels;
        for (int y = 900; y < 1020; y += 3)
            for (int x = 380; x < 700; x += 3)
                pixels.push_back(ToRgba(display->PixelAt(x, y)));
        return pixels;
    };
    // Grown a little every frame, as a scale tween does, then left still.
    SceneObject* animated = Box("animated", nullptr, {0, 0}, {200, 100});
    animated->GetComponent<Image>()->SetSpritePath("badge");
    // The last step, i = 20, gives 200 + 100 by 100 + 50, exactly the 300x150 of the still box
    // drawn for comparison.
    for (int i = 1; i <= 20; ++i) {
        RectTransform::Of(animated)->SetSizeDelta({200.0f + 5 * i, 100.0f + 2.5f * i});
        engine.Step();
    }
    // The size now rests for one frame more than kSettleFrames, so the picture must have reached
    // its final raster when the region is read.
    engine.RunFrames(static_cast<int>(Sprite::kSettleFrames) + 1);
    std::vector<Rgba> settled = region();
    // The box goes before the unload, so that the second one starts from a freshly loaded picture
    // and not from rasters left by the animation.
    SceneObject::Destroy(animated);
    engine.Step();
    Resources::UnloadAll();

    SceneObject* still = Box("still", nullptr, {0, 0}, {300, 150});
    still->GetComponent<Image>()->SetSpritePath("badge");
    engine.Step();
    EXPECT_TRUE(region() == settled);
}

// At a scene change the small pictures in use stay loaded, rasters and all, for the next scene; a large picture, one
// without pixels yet and one the next scene no longer uses go.
TEST_F(SpriteTest, SmallPicturesInUseAtASceneChangeStayForTheNextScene) {
    // Weak pointers watch the pictures without keeping them alive; `raster` serves only for
    // comparing addresses.
    std::weak_ptr<Sprite> small, large, bare;
    const SDL_Surface* raster = nullptr;
    {
        auto badge = Sprite::Load("badge");
        ASSERT_TRUE(badge);
        raster = badge->RasterFor(1.0f);
        auto big = Sprite::Load("viewbox");
        ASSERT_TRUE(big);
        // 50x40 at scale 30 is 1500x1200 pixels, 7,200,000 bytes, which puts this picture over the
        // limit checked next.
        ASSERT_TRUE(big->RasterFor(30.0f));
        ASSERT_GT(big->RasterBytes(), Sprite::kKeptAcrossScenesBytes);
        auto unrasterised = Sprite::Load("hero");
        ASSERT_TRUE(unrasterised);
        small = badge;
        large = big;
        bare = unrasterised;
        // Has to run while the pictures are still held, since being in use is one condition for
        // being kept. The end of the block then drops the local owners, and just the badge has
        // another one.
        Sprite::KeepSmallPicturesAcrossSceneChange(); // the scene holding them is then torn down
    }
    EXPECT_TRUE(large.expired());
    EXPECT_TRUE(bare.expired());
    auto again = Sprite::Load("badge");
    ASSERT_EQ(again, small.lock()) << "the same picture";
    EXPECT_EQ(again->RasterFor(1.0f), raster) << "with its raster";
    EXPECT_EQ(Sprite::KeptAcrossScenes(), 1u);

    Sprite::KeepSmallPicturesAcrossSceneChange(); // still in use: kept again
    EXPECT_EQ(Sprite::KeptAcrossScenes(), 1u);
    // Leaves the kept reference as the last owner, so the next call finds the picture unused and
    // lets it go.
    again.reset();
    Sprite::KeepSmallPicturesAcrossSceneChange(); // no longer in use
    EXPECT_TRUE(small.expired());
    EXPECT_EQ(Sprite::KeptAcrossScenes(), 0u);
}

TEST_F(SpriteTest, APictureWhosePixelsAnotherOwnerManagesIsNotKeptAcrossAScene) {
    auto managed = Sprite::Load("badge");
    ASSERT_TRUE(managed && managed->RasterFor(1.0f));
    // The badge is small, rasterised and in use, which got it kept in the test above; this flag
    // alone must turn that round.
    managed->SetKeptAcrossScenes(false);
    Sprite::KeepSmallPicturesAcrossSceneChange();
    EXPECT_EQ(Sprite::KeptAcrossScenes(), 0u);
    EXPECT_EQ(managed.use_count(), 1) << "a cache releasing it when only it holds it still can";
}
