// Erase mask: gap-free strokes, Restore against Erase, reset, the enabled switch, the exact dirty rectangle
// and its masked pixels, and stamps on and beyond the picture's edges.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/erase/EraseMask.h"
#include "engine/erase/ErasePictures.h"
#include "support/EngineFixture.h"

using namespace engine;
using erasetest::Picture;

namespace {

// Drives an erase mask with stamps, lines and strokes and compares every result with an
// independent recount: pixel values, the changed bounds, a simulated texture and the listener's
// counters. Most tests build a small picture, put a mask over it, set brush and mode, draw, and
// then read the mask back. Taking the dirty rectangle also clears it, so tests take it once before
// the step they measure. A snapshot has to be made before drawing, because the changed bounds come
// from comparing it with the mask afterwards.
std::vector<uint8_t> Snapshot(const EraseMask& pMask) {
    // The two pointers select the vector's range constructor, so this copies the mask bytes. The
    // cast comes first so that the product is computed as size_t.
    return {pMask.MaskData(), pMask.MaskData() + static_cast<size_t>(pMask.StoredRect().w) * pMask.StoredRect().h};
}

// Projects p onto the line and clamps t to the segment, so points past an end are measured to that
// end. From (4, 30) to (380, 30), the point (0.5, 30.5) has t just below 0, which becomes 0 and
// gives about 3.5. A segment of length zero uses t = 0 and avoids dividing by zero.
float DistanceToSegment(Vec2 p, Vec2 a, Vec2 b) {
    Vec2 ab = b - a;
    float lengthSquared = ab.x * ab.x + ab.y * ab.y;
    float t = lengthSquared > 0 ? std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / lengthSquared, 0.0f, 1.0f) : 0;
    return Vec2::Distance(p, a + ab * t);
}

// Counts mask pixels with the given value.
int CountValue(const EraseMask& pMask, uint8_t pValue) {
    int count = 0;
    for (int y = 0; y < pMask.Height(); ++y)
        for (int x = 0; x < pMask.Width(); ++x)
            count += pMask.MaskAt(x, y) == pValue;
    return count;
}

// Bounding box of the pixels that differ between two snapshots.
PixelRect ChangedBounds(const std::vector<uint8_t>& pBefore, const EraseMask& pMask) {
    // Stays empty if nothing changed. The loop indexes pBefore by the picture's width while
    // Snapshot copies the stored rectangle, so the two must have the same origin and width.
    PixelRect bounds;
    for (int y = 0; y < pMask.Height(); ++y)
        for (int x = 0; x < pMask.Width(); ++x)
            if (pBefore[y * pMask.Width() + x] != pMask.MaskAt(x, y)) bounds = UnitedRect(bounds, {x, y, 1, 1});
    return bounds;
}

// Records what a listener is told.
struct RecordingListener : EraseMaskListener {
    // Plain counters, so a test can tell a partial change from a full rewrite and check how many
    // notifications a call made.
    int spans = 0, rewrites = 0, done = 0, detached = 0;
    void OnMaskSpanChanged(int, int, int, const uint8_t*, const uint8_t*) override { ++spans; }
    void OnMaskRewritten(bool) override { ++rewrites; }
    void OnMaskChangeDone() override { ++done; }
    void OnMaskDetached() override { ++detached; }
};

} // namespace

TEST(EraseMaskTest, TwoPointFastStrokeLeavesNoGapAndStaysWithinTheBrush) {
    struct Case {
        const char* name;
        Vec2 from, to;
        float diameter;
    };
    // The brushes are far smaller than the first three distances, so stamps at the end points
    // alone would leave gaps; the last case moves under 2 pixels with a 40-pixel brush.
    const Case cases[] = {
        {"horizontal across", {4, 30}, {380, 30}, 12},
        {"diagonal, small brush", {10, 10}, {300, 90}, 8},
        {"steep, right to left", {370, 95}, {350, 2}, 30},
        {"shorter than the spacing", {200, 50}, {201.5f, 51}, 40},
    };
    Picture picture = erasetest::Opaque(400, 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EraseMask mask(picture.View());
        mask.SetBrushSize(c.diameter);
        mask.BeginStroke(c.from);
        mask.ContinueStroke(c.to);
        mask.EndStroke();

        float length = Vec2::Distance(c.from, c.to);
        // Quarter-pixel steps visit the pixels along the line densely. The division by length is
        // fine because no case has equal end points.
        for (float d = 0; d <= length; d += 0.25f) {
            Vec2 p = c.from + (c.to - c.from) * (d / length);
            int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
            ASSERT_EQ(mask.MaskAt(x, y), EraseMask::kErased) << "gap at " << x << "," << y;
        }
        // Nothing changed farther from the segment than the brush radius (plus the half-pixel placement).
        for (int y = 0; y < mask.Height(); ++y)
            for (int x = 0; x < mask.Width(); ++x)
                if (DistanceToSegment({x + 0.5f, y + 0.5f}, c.from, c.to) > c.diameter * 0.5f + 1.25f) {
                    // For the 12-pixel brush the limit is 6 + 1.25 = 7.25 pixels from the segment
                    // to the pixel's centre.
                    ASSERT_EQ(mask.MaskAt(x, y), EraseMask::kVisible) << x << "," << y;
                }
    }

    // The same two points stamped on their own leave the middle of the line standing.
    EraseMask endsOnly(picture.View());
    endsOnly.SetBrushSize(12);
    endsOnly.Stamp({4, 30});
    endsOnly.Stamp({380, 30});
    // Pixel 190 is over 180 pixels from both stamps, which proves that the filling between points
    // closes the gap, not the brush size.
    EXPECT_EQ(endsOnly.MaskAt(190, 30), EraseMask::kVisible);
}

TEST(EraseMaskTest, RestoreBringsBackWhatEraseTook) {
    Picture picture = erasetest::Opaque(160, 120);
    const std::vector<Vec2> path = {{20, 20}, {140, 30}, {90, 100}, {10, 110}};
    auto stroke = [&](EraseMask& pMask) {
        pMask.BeginStroke(path[0]);
        for (size_t i = 1; i < path.size(); ++i)
            pMask.ContinueStroke(path[i]);
        pMask.EndStroke();
    };

    EraseMask mask(picture.View());
    mask.SetBrushSize(20);
    stroke(mask);
    // Makes sure the stroke really erased something; otherwise the restore checks below would pass
    // on an untouched mask.
    ASSERT_GT(CountValue(mask, EraseMask::kErased), 1000);

    // The same brush over the same path: no pixel stays below half visibility.
    mask.SetMode(MaskMode::Restore);
    stroke(mask);
    for (int y = 0; y < mask.Height(); ++y)
        for (int x = 0; x < mask.Width(); ++x)
            ASSERT_GE(mask.MaskAt(x, y), 128) << x << "," << y;

    // A brush whose full-strength core covers the erased band restores every pixel completely.
    mask.SetBrushSize(48);
    stroke(mask);
    EXPECT_EQ(CountValue(mask, EraseMask::kVisible), mask.Width() * mask.Height());

    // Restore over an untouched picture changes nothing.
    EraseMask untouched(picture.View());
    untouched.SetMode(MaskMode::Restore);
    // Drops anything marked during setup, so that the final check sees only what the restore
    // stroke dirtied.
    untouched.TakeDirtyRect();
    stroke(untouched);
    EXPECT_EQ(CountValue(untouched, EraseMask::kVisible), untouched.Width() * untouched.Height());
    EXPECT_TRUE(untouched.TakeDirtyRect().Empty());
}

TEST(EraseMaskTest, ResetPutsTheMaskInTheStartStateOfItsMode) {
    struct Case {
        MaskMode mode;
        uint8_t startValue;
    };
    for (Case c : {Case{MaskMode::Erase, EraseMask::kVisible}, Case{MaskMode::Restore, EraseMask::kErased}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Picture picture = erasetest::Opaque(64, 48);
        EraseMask mask(picture.View());
        mask.SetBrushSize(16);
        // The two lines cross the picture on opposite diagonals, so before the reset the mask is
        // in neither start state throughout.
        mask.StampLine({0, 0}, {64, 48}); // erases in Erase mode
        mask.SetMode(c.mode);
        mask.StampLine({64, 0}, {0, 48}); // restores in Restore mode
        // Clears the dirt of both lines; the full bounds expected below must come from Reset
        // itself.
        mask.TakeDirtyRect();
        RecordingListener listener;
        mask.SetListener(&listener);

        mask.Reset();
        EXPECT_EQ(CountValue(mask, c.startValue), 64 * 48);
        EXPECT_EQ(mask.TakeDirtyRect(), mask.Bounds());
        // A reset is reported as one rewrite followed by one completion, whatever the size of the
        // mask.
        EXPECT_EQ(listener.rewrites, 1);
        EXPECT_EQ(listener.done, 1);
        // The listener is declared after the mask and destroyed before it. Without this, the
        // mask's destructor would call OnMaskDetached on a dead object.
        mask.SetListener(nullptr);
    }
}

TEST(EraseMaskTest, DisabledMaskIgnoresStampsAndStrokesButKeepsFollowingThePointer) {
    Picture picture = erasetest::Opaque(240, 60);
    EraseMask mask(picture.View());
    mask.SetBrushSize(10);
    mask.TakeDirtyRect();
    RecordingListener listener;
    mask.SetListener(&listener);

    mask.SetEnabled(false);
    mask.Stamp({30, 30});
    mask.StampLine({0, 10}, {240, 50});
    mask.BeginStroke({10, 30});
    mask.ContinueStroke({200, 30});
    EXPECT_EQ(CountValue(mask, EraseMask::kVisible), 240 * 60);
    EXPECT_TRUE(mask.DirtyRect().Empty());
    // Neither counter can go below zero, so a sum of zero means that both are.
    EXPECT_EQ(listener.spans + listener.done, 0);

    // Enabled again mid-stroke: the next move draws from where the pointer last was, not from the stroke's start.
    mask.SetEnabled(true);
    // Draws from 200 to 220 only. That erases pixel 210, while pixel 100, passed when the mask was
    // disabled, stays visible.
    mask.ContinueStroke({220, 30});
    EXPECT_EQ(mask.MaskAt(210, 30), EraseMask::kErased);
    EXPECT_EQ(mask.MaskAt(100, 30), EraseMask::kVisible);
    // One enabled move gives one completion; the disabled calls before it added none.
    EXPECT_EQ(listener.done, 1);
    mask.SetListener(nullptr);
}

TEST(EraseMaskTest, DirtyRectIsExactlyTheBoundsOfTheChangedPixels) {
    Picture picture = erasetest::WithHoles();
    EraseMask mask(picture.View());
    mask.TakeDirtyRect();
    // The fixed seed makes a failing round repeatable. Brush sizes draw from the same generator,
    // so an extra draw anywhere changes all later strokes.
    erasetest::RandomStrokes strokes(7);
    std::uniform_real_distribution<float> size(3, 30);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        mask.SetBrushSize(size(strokes.random));
        // Rounds 2, 5, 8 and so on restore, so the bounds are also tested for values that rise.
        mask.SetMode(round % 3 == 2 ? MaskMode::Restore : MaskMode::Erase);
        auto before = Snapshot(mask);
        strokes.Run(mask, 1 + round % 4);
        // Compares for equality: a rectangle that merely contains the changes fails. Strokes may
        // start up to 25 pixels outside, so the clipping is tested too.
        ASSERT_EQ(mask.TakeDirtyRect(), ChangedBounds(before, mask));
        ASSERT_TRUE(mask.DirtyRect().Empty());
    }
    // A stamp where everything is already erased changes nothing and dirties nothing.
    mask.SetMode(MaskMode::Erase);
    mask.SetBrushSize(200);
    mask.Stamp({40, 36});
    // Takes the big stamp's dirt first, so only the small line can make the last check fail.
    mask.TakeDirtyRect();
    mask.SetBrushSize(10);
    mask.StampLine({5, 5}, {70, 60});
    EXPECT_TRUE(mask.TakeDirtyRect().Empty());
}

// The renderer keeps a texture of the masked picture and uploads only dirty rectangles: after any strokes the
// texture must equal a full masked copy, and that copy must be the picture with its alpha scaled by the mask.
TEST(EraseMaskTest, DirtyUploadsKeepATextureEqualToTheMaskedPicture) {
    for (PixelLayout layout : {PixelLayout::Rgba32, PixelLayout::Argb8888}) {
        SCOPED_TRACE(static_cast<int>(layout));
        Picture picture = erasetest::TransparentBorder(layout);
        EraseMask mask(picture.View());
        std::vector<uint32_t> texture(picture.pixels.size());
        // The pitch is in bytes, hence four per pixel. This first full copy plays the part of the
        // initial texture upload.
        ASSERT_EQ(mask.CopyMaskedPixels(mask.Bounds(), texture.data(), picture.width * 4), mask.Bounds());
        EXPECT_EQ(texture, picture.pixels); // unerased: the picture itself
        // The texture is up to date now, so older dirt must not count towards the first round.
        mask.TakeDirtyRect();

        erasetest::RandomStrokes strokes(11);
        std::vector<uint32_t> scratch;
        for (int round = 0; round < 25; ++round) {
            mask.SetBrushSize(4.0f + round);
            mask.SetMode(round % 4 == 3 ? MaskMode::Restore : MaskMode::Erase);
            strokes.Run(mask, 3);
            PixelRect dirty = mask.TakeDirtyPixels(scratch);
            // The scratch buffer is packed, exactly w * h pixels without row padding, and has to
            // be empty when nothing changed.
            ASSERT_EQ(scratch.size(), static_cast<size_t>(std::max(0, dirty.w * dirty.h)));
            // Source rows are dirty.w apart and texture rows picture.width apart. A change missing
            // from the dirty rectangle stays stale in the texture and shows in the comparison with
            // the full copy.
            for (int row = 0; row < dirty.h; ++row)
                std::copy_n(scratch.data() + row * dirty.w, dirty.w,
                            texture.data() + (dirty.y + row) * picture.width + dirty.x);
        }
        ASSERT_GT(CountValue(mask, EraseMask::kErased), 100);

        std::vector<uint32_t> full(picture.pixels.size());
        mask.CopyMaskedPixels(mask.Bounds(), full.data(), picture.width * 4);
        ASSERT_EQ(texture, full);
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                Rgba8 source = UnpackPixel(picture.pixels[y * picture.width + x], layout);
                Rgba8 masked = UnpackPixel(full[y * picture.width + x], layout);
                // Adding 127 rounds to the nearest value: alpha 85 under mask 128 gives (10880 +
                // 127) / 255 = 43, where plain division would give 42.
                int expectedAlpha = (source.a * mask.MaskAt(x, y) + 127) / 255;
                // Only alpha is scaled; the colour channels must come through unchanged, not
                // multiplied by it.
                ASSERT_EQ(masked, (Rgba8{source.r, source.g, source.b, static_cast<uint8_t>(expectedAlpha)}))
                    << x << "," << y;
            }
        }
    }
}

TEST(EraseMaskTest, CopyIntoAWiderBufferClipsToThePictureAndChecksThePitch) {
    Picture picture = erasetest::Opaque(20, 10);
    EraseMask mask(picture.View());
    // The fill value marks pixels that the copy must not touch.
    std::vector<uint32_t> buffer(40 * 10, 0xDEADBEEF);
    // Part of the rectangle lies off the picture: only the inside part is written, from the buffer's start.
    EXPECT_EQ(mask.CopyMaskedPixels({15, -3, 10, 6}, buffer.data(), 40 * 4), (PixelRect{15, 0, 5, 3}));
    // The request covers columns 15 to 24 and rows -3 to 2, of which columns 15 to 19 and rows 0
    // to 2 exist. Buffer pixel 0 is therefore picture pixel (15, 0), and column 4 of row 2 is (19,
    // 2).
    EXPECT_EQ(buffer[0], picture.pixels[15]);
    EXPECT_EQ(buffer[2 * 40 + 4], picture.pixels[2 * 20 + 19]);
    EXPECT_EQ(buffer[5], 0xDEADBEEF);
    EXPECT_EQ(buffer[3 * 40], 0xDEADBEEF);

    LogCapture log;
    // A row needs 80 bytes and the pitch offers 76, so the copy is refused and returns an empty
    // rectangle.
    EXPECT_TRUE(mask.CopyMaskedPixels({0, 0, 20, 10}, buffer.data(), 19 * 4).Empty());
    EXPECT_TRUE(log.ContainsError("pitch"));
    EXPECT_TRUE(mask.CopyMaskedPixels({30, 30, 5, 5}, buffer.data(), 40 * 4).Empty());
}

TEST(EraseMaskTest, StampsOnAndBeyondTheEdgesAreClipped) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        std::vector<Vec2> stroke; // one point: a stamp; more: a stroke
        float diameter;
        int erasedAtLeast, erasedAtMost; // pixels left at 0
        Vec2 erasedPixel;                // a pixel expected at 0, or (-1, -1)
    };
    const int width = 50, height = 40, all = width * height;
    // Limits follow from geometry: a quarter of a 20-pixel disc covers about 79 pixels, hence at
    // most 100. A centre at -11 with radius 10 ends at -1, just short of the picture. The line
    // through must erase at least one pixel per column.
    const Case cases[] = {
        {"top-left corner", {{0, 0}}, 20, 1, 100, {0, 0}},
        {"bottom-right corner", {{50, 40}}, 20, 1, 100, {49, 39}},
        {"just off the left edge", {{-11, 20}}, 20, 0, 0, {-1, -1}},
        {"far away", {{1e7f, -1e7f}}, 20, 0, 0, {-1, -1}},
        {"NaN and infinite points", {{nan, 10}, {10, inf}, {-inf, nan}}, 20, 0, 0, {-1, -1}},
        {"line through from very far", {{-1e9f, 20}, {1e9f, 20}}, 6, width, all, {25, 20}},
        {"line far outside", {{-1e9f, -1e9f}, {-1e9f, 1e9f}}, 6, 0, 0, {-1, -1}},
        {"brush larger than the picture", {{25, 20}}, 400, all, all, {0, 0}},
    };
    Picture picture = erasetest::Opaque(width, height);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EraseMask mask(picture.View());
        mask.TakeDirtyRect();
        mask.SetBrushSize(c.diameter);
        if (c.stroke.size() == 1) {
            mask.Stamp(c.stroke[0]);
        } else {
            mask.BeginStroke(c.stroke[0]);
            for (size_t i = 1; i < c.stroke.size(); ++i)
                mask.ContinueStroke(c.stroke[i]);
            mask.EndStroke();
        }
        int erased = CountValue(mask, EraseMask::kErased);
        EXPECT_GE(erased, c.erasedAtLeast);
        EXPECT_LE(erased, c.erasedAtMost);
        // A negative x marks a case without an expected pixel and also keeps MaskAt from being
        // asked for (-1, -1).
        if (c.erasedPixel.x >= 0) {
            EXPECT_EQ(mask.MaskAt(static_cast<int>(c.erasedPixel.x), static_cast<int>(c.erasedPixel.y)),
                      EraseMask::kErased);
        }
        // Input that erases nothing must not cause an upload either.
        if (c.erasedAtMost == 0) { EXPECT_TRUE(mask.DirtyRect().Empty()); }
    }
}

TEST(EraseMaskTest, BrushFootprintFollowsSizeOrScaleAndRefusesBadValues) {
    EraseMask mask;
    mask.SetBrush(EraseBrush::SoftRound(10));
    // The brush alone sets the footprint here; the mask has no picture yet.
    EXPECT_EQ(mask.BrushFootprint(), (Vec2{10, 10}));
    mask.SetBrushScale({1.5f, 3});
    EXPECT_EQ(mask.BrushFootprint(), (Vec2{15, 30}));

    // A non-square brush: the diameter is its larger side.
    std::vector<uint8_t> tall(8 * 16, 255);
    mask.SetBrush(EraseBrush::FromStrength(tall.data(), 8, 16));
    mask.SetBrushSize(40);
    // The larger side, 16, is scaled to 40, a factor of 2.5, so the width of 8 becomes 20 and the
    // proportions stay.
    EXPECT_EQ(mask.BrushFootprint(), (Vec2{20, 40}));

    LogCapture log;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    mask.SetBrushSize(0);
    mask.SetBrushSize(-3);
    // NaN fails every ordered comparison, so a test for "zero or less" alone would not catch it.
    mask.SetBrushSize(nan);
    mask.SetBrushSize(1e9f);
    mask.SetBrushScale({0, 1});
    mask.SetBrushScale({nan, 1});
    mask.SetBrushScale({1e6f, 1});
    mask.SetBrush(EraseBrush{});
    mask.SetSpacing(0);
    // Each refused call must leave the last good brush and size in force, not a half-applied
    // value.
    EXPECT_EQ(mask.BrushFootprint(), (Vec2{20, 40}));
    EXPECT_EQ(mask.Brush().Width(), 8);
    EXPECT_EQ(mask.Spacing(), EraseMask::kDefaultSpacing);
    EXPECT_TRUE(log.ContainsError("bad brush size"));
    EXPECT_TRUE(log.ContainsError("bad brush scale"));
    EXPECT_TRUE(log.ContainsError("empty brush"));
}

TEST(EraseMaskTest, StampCoversTheBrushShapeAtItsFootprint) {
    // A hard 8x4 rectangle scaled by 2 erases a 16x8 block centred on the point.
    Picture picture = erasetest::Opaque(40, 30);
    EraseMask mask(picture.View());
    std::vector<uint8_t> block(8 * 4, 255);
    mask.SetBrush(EraseBrush::FromStrength(block.data(), 8, 4));
    mask.SetBrushScale({2, 2});
    // Half of 16 by 8 around (20, 15) gives columns 12 to 27 and rows 11 to 18. The block's edges
    // fall between pixels, so no partly erased rim is expected.
    mask.Stamp({20, 15});
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(mask.MaskAt(x, y), (x >= 12 && x < 28 && y >= 11 && y < 19 ? 0 : 255)) << x << "," << y;
}

TEST(EraseMaskTest, BadPictureIsRefusedAndLeavesTheMaskAsItWas) {
    LogCapture log;
    EraseMask empty(PixelView{nullptr, 10, 10, 0, PixelLayout::Rgba32});
    EXPECT_TRUE(empty.Empty());
    // Drawing on and resetting a mask without a picture must do nothing and leave no dirt.
    empty.StampLine({0, 0}, {10, 10});
    empty.Reset();
    EXPECT_TRUE(empty.DirtyRect().Empty());

    Picture picture = erasetest::Opaque(10, 10);
    EraseMask mask(picture.View());
    EXPECT_FALSE(mask.SetPicture({picture.pixels.data(), 10, 10, 8, PixelLayout::Rgba32})); // pitch < width * 4
    EXPECT_FALSE(mask.SetPicture({picture.pixels.data(), 0, 10, 0, PixelLayout::Rgba32}));
    // The width still comes from the first picture, so a refused one changes nothing.
    EXPECT_EQ(mask.Width(), 10);
    EXPECT_TRUE(log.ContainsError("bad picture"));
}

TEST(EraseMaskTest, ListenerIsToldWhenReplacedOrWhenTheMaskGoesAway) {
    // Both listeners live outside the inner block because the mask still calls its current one
    // while being destroyed.
    RecordingListener first, second;
    {
        Picture picture = erasetest::Opaque(10, 10);
        EraseMask mask(picture.View());
        mask.SetListener(&first);
        mask.SetListener(&second);
        // Replacing a listener tells the old one at once, while the new one hears of it only when
        // the mask goes away.
        EXPECT_EQ(first.detached, 1);
        EXPECT_EQ(second.detached, 0);
    }
    EXPECT_EQ(second.detached, 1);
}
