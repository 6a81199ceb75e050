// Erase brush: the built-in round brush's shape, brushes from pictures in either layout, resampling.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/erase/EraseBrush.h"
#include "support/EngineFixture.h"

using namespace engine;

// Checks brush strength values pixel by pixel, without any mask involved. Brushes come from a
// generated round shape, a picture's alpha or luminance, or a raw strength buffer, and are read
// back through At or Strength. Resampling is checked on flat and split patterns whose result is
// known beforehand. Unusable input has to yield an empty brush, and the tests share no state.
TEST(EraseBrushTest, SoftRoundIsFullInTheCoreAndFallsSmoothlyToNothingAtTheRim) {
    struct Case {
        int diameter;
        float hardness;
    };
    for (Case c : {Case{31, 0.5f}, Case{64, 0.5f}, Case{20, 1.0f}, Case{40, 0.0f}}) {
        SCOPED_TRACE(std::to_string(c.diameter) + " hardness " + std::to_string(c.hardness));
        EraseBrush brush = EraseBrush::SoftRound(c.diameter, c.hardness);
        ASSERT_EQ(brush.Width(), c.diameter);
        ASSERT_EQ(brush.Height(), c.diameter);
        const float radius = c.diameter * 0.5f;
        // The soft edge is at least one pixel wide, even at hardness 1: diameter 20 gives radius
        // 10, falloff 1 and a full core out to 9.
        const float falloff = std::max(1.0f, radius * (1 - c.hardness));
        // Starts above the largest uint8_t, so the first pixel passes whatever its value.
        int previousOnRadius = 256;
        for (int y = 0; y < c.diameter; ++y) {
            for (int x = 0; x < c.diameter; ++x) {
                uint8_t value = brush.At(x, y);
                // Four-fold symmetric.
                ASSERT_EQ(value, brush.At(c.diameter - 1 - x, y));
                // Together with the left-right mirror, this swap of x and y also implies
                // top-bottom symmetry.
                ASSERT_EQ(value, brush.At(y, x));
                float distance = std::hypot(x + 0.5f - radius, y + 0.5f - radius);
                if (distance <= radius - falloff) { ASSERT_EQ(value, 255) << x << "," << y; }
                if (distance >= radius) { ASSERT_EQ(value, 0) << x << "," << y; }
            }
        }
        // Never rising from the centre outwards along a row.
        for (int x = c.diameter / 2; x < c.diameter; ++x) {
            ASSERT_LE(brush.At(x, c.diameter / 2), previousOnRadius);
            previousOnRadius = brush.At(x, c.diameter / 2);
        }
    }
    // A soft brush has a real gradient between core and rim.
    EraseBrush soft = EraseBrush::SoftRound(40, 0.0f);
    // This pixel's centre lies about 10.5 from the middle, roughly half of the radius of 20, so a
    // hard edge would give 0 or 255 here.
    EXPECT_GT(soft.At(30, 20), 20);
    EXPECT_LT(soft.At(30, 20), 235);
}

TEST(EraseBrushTest, BrushFromPicturesReadsTheRightChannelInEitherLayout) {
    const Rgba8 colours[] = {{255, 255, 255, 10}, {0, 0, 0, 200}, {255, 0, 0, 255}, {0, 0, 255, 255}, {0, 255, 0, 0}};
    // Luminance ignores alpha: white at alpha 10 still gives 255, and fully transparent green 182.
    const uint8_t expectedLuminance[] = {255, 0, 54, 19, 182};
    for (PixelLayout layout : {PixelLayout::Rgba32, PixelLayout::Argb8888}) {
        SCOPED_TRACE(static_cast<int>(layout));
        std::vector<uint32_t> pixels;
        for (Rgba8 colour : colours)
            pixels.push_back(PackPixel(colour, layout));
        PixelView view{pixels.data(), 5, 1, 0, layout};
        EraseBrush alpha = EraseBrush::FromPixels(view);
        EraseBrush luminance = EraseBrush::FromPixels(view, BrushChannel::Luminance);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(alpha.At(i, 0), colours[i].a) << i;
            EXPECT_NEAR(luminance.At(i, 0), expectedLuminance[i], 1) << i;
        }
    }
}

TEST(EraseBrushTest, StrengthBufferHonoursThePitchAndBadInputGivesAnEmptyBrush) {
    const uint8_t rows[] = {1, 2, 3, 99, 4, 5, 6, 99};
    // Width 3 with pitch 4 leaves one padding byte per row; a 99 in the result would mean the
    // padding was read.
    EraseBrush brush = EraseBrush::FromStrength(rows, 3, 2, 4);
    EXPECT_EQ(brush.Strength(), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));

    LogCapture log;
    EXPECT_TRUE(EraseBrush::FromStrength(nullptr, 3, 2).Empty());
    EXPECT_TRUE(EraseBrush::FromStrength(rows, 3, 2, 2).Empty());
    EXPECT_TRUE(EraseBrush::SoftRound(0).Empty());
    EXPECT_TRUE(EraseBrush::FromPixels(PixelView{}).Empty());
    EXPECT_TRUE(EraseBrush{}.Resampled(10, 10).Empty());
    EXPECT_TRUE(log.ContainsError("EraseBrush"));
}

TEST(EraseBrushTest, ResamplingKeepsFlatAreasAndTheShapesLayout) {
    std::vector<uint8_t> flat(6 * 4, 180);
    // Neither size is a whole multiple, so weights that don't sum to one, or zeros blended in at
    // the border, would show.
    EraseBrush scaled = EraseBrush::FromStrength(flat.data(), 6, 4).Resampled(15, 7);
    ASSERT_EQ(scaled.Width(), 15);
    ASSERT_EQ(scaled.Height(), 7);
    for (uint8_t value : scaled.Strength())
        ASSERT_EQ(value, 180);

    // Left half full, right half empty: twice the size keeps the split in the middle.
    const uint8_t split[] = {255, 255, 0, 0, 255, 255, 0, 0};
    EraseBrush doubled = EraseBrush::FromStrength(split, 4, 2).Resampled(8, 4);
    for (int y = 0; y < 4; ++y) {
        EXPECT_EQ(doubled.At(0, y), 255);
        EXPECT_EQ(doubled.At(2, y), 255);
        // Matching pixel centres puts new columns 3 and 4 at old positions 1.25 and 1.75, either
        // side of the split, so only these two may blend.
        EXPECT_GT(doubled.At(3, y), doubled.At(4, y));
        EXPECT_EQ(doubled.At(5, y), 0);
        EXPECT_EQ(doubled.At(7, y), 0);
    }
    // Sizes below one are raised to one pixel instead of giving an empty brush.
    EXPECT_EQ(EraseBrush::SoftRound(9).Resampled(0, -3).Width(), 1);
}
