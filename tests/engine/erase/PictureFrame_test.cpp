// Picture frame: local points (y up, around the pivot) to picture pixels (y down from the top-left) and back.
#include <gtest/gtest.h>

#include "engine/erase/PictureFrame.h"

using namespace engine;

// Checks the conversion between local points and picture pixels in both directions, and then sizes
// and invalid frames. Each point goes to pixels and back through the same frame, so an error in
// either direction shows.
TEST(PictureFrameTest, LocalPointsMapToPicturePixels) {
    struct Case {
        const char* name;
        PictureFrame frame;
        Vec2 local;
        Vec2 pixel;
    };
    // Both axes have 200 pixels per unit: 1080 / 5.4 and 600 / 3. Local (1.35, 0.75) is therefore
    // 540 + 270 = 810 across and 300 - 150 = 150 down.
    const PictureFrame centred{{5.4f, 3.0f}, {0.5f, 0.5f}, 1080, 600};
    // Here x has 2 pixels per unit and y has 1. The pivot is the bottom-left corner, so the local
    // origin is at pixel y = 100.
    const PictureFrame bottomLeft{{200, 100}, {0, 0}, 400, 100};
    const Case cases[] = {
        {"centre", centred, {0, 0}, {540, 300}},
        {"top-left corner", centred, {-2.7f, 1.5f}, {0, 0}},
        {"bottom-right corner", centred, {2.7f, -1.5f}, {1080, 600}},
        {"upper right quarter", centred, {1.35f, 0.75f}, {810, 150}},
        {"off the left edge", centred, {-5.4f, 0}, {-540, 300}},
        {"pivot bottom-left: origin", bottomLeft, {0, 0}, {0, 100}},
        {"pivot bottom-left: top-right", bottomLeft, {200, 100}, {400, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vec2 pixel = c.frame.LocalToPixel(c.local);
        EXPECT_NEAR(pixel.x, c.pixel.x, 1e-3f);
        EXPECT_NEAR(pixel.y, c.pixel.y, 1e-3f);
        Vec2 back = c.frame.PixelToLocal(pixel);
        EXPECT_NEAR(back.x, c.local.x, 1e-4f);
        EXPECT_NEAR(back.y, c.local.y, 1e-4f);
        Rect local = c.frame.LocalRect();
        // The pixel side counts the edges as inside, so LocalRect has to do the same for the
        // corner cases.
        EXPECT_EQ(local.Contains(c.local),
                  pixel.x >= 0 && pixel.x <= c.frame.pixelWidth && pixel.y >= 0 && pixel.y <= c.frame.pixelHeight);
    }
}

TEST(PictureFrameTest, SizesScalePerAxisAndAnInvalidFrameMapsToZero) {
    // Drawn twice as wide as its pixels' aspect: a round brush of 1 unit is an ellipse in pixels.
    PictureFrame stretched{{4, 1}, {0.5f, 0.5f}, 400, 200};
    EXPECT_EQ(stretched.PixelsPerUnit(), (Vec2{100, 200}));
    EXPECT_EQ(stretched.LocalSizeToPixels({1, 1}), (Vec2{100, 200}));

    // One zero is enough to make a frame invalid, be it in the local size or in the pixel count.
    // The conversions then give a zero vector instead of dividing by zero.
    for (PictureFrame bad : {PictureFrame{{0, 1}, {0.5f, 0.5f}, 10, 10}, PictureFrame{{1, 1}, {0.5f, 0.5f}, 0, 10}}) {
        EXPECT_FALSE(bad.Valid());
        EXPECT_EQ(bad.LocalToPixel({0.3f, 0.2f}), (Vec2{}));
        EXPECT_EQ(bad.PixelToLocal({3, 2}), (Vec2{}));
        EXPECT_EQ(bad.PixelsPerUnit(), (Vec2{}));
    }
}
