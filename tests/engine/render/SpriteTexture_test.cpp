// A picture's SDL texture: never made while every draw blends the picture's own pixels, made with its current pixels
// (and kept up to date) once a draw takes one of SDL's own paths.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <vector>

#include "engine/render/DrawTarget.h"
#include "engine/render/SmallFrame.h"
#include "engine/render/Sprite.h"

using namespace engine;

namespace {

using rendertest::SmallFrame;

// A 4x2 opaque picture, every texel a different colour (offset by pSeed).
std::vector<uint32_t> PatternTexels(uint32_t pSeed) {
    std::vector<uint32_t> texels;
    for (uint32_t i = 0; i < 8; ++i)
        texels.push_back(0xFF000000u | (0x102030u * (i + 1 + pSeed)));
    return texels;
}

// The quad of a w x h box with its top-left corner at (x, y), target pixels (y down).
Quad Box(float pX, float pY, float pW, float pH) {
    return {{{pX, pY + pH}, {pX, pY}, {pX + pW, pY}, {pX + pW, pY + pH}}};
}

struct ShortcutsOn {
    ~ShortcutsOn() { DrawTarget::SetDrawShortcuts(true); }
};

} // namespace

TEST(SpriteTexture, APictureDrawnOnlyInPlaceNeverMakesItsTexture) {
    SmallFrame frame;
    // Opaque, and translucent with empty and opaque tiles (tile runs), at full alpha and tinted.
    auto opaque = Sprite::FromPixels(4, 2, PatternTexels(0).data());
    std::vector<uint32_t> halves(128 * 8, 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 64; x < 128; ++x)
            halves[y * 128 + x] = x < 96 ? 0xFF00FF00u : 0x8000FF00u;
    auto tiled = Sprite::FromPixels(128, 8, halves.data());
    for (auto* sprite : {opaque.get(), tiled.get()}) {
        TextureView view = sprite->Texture(frame.target, 1.0f);
        ASSERT_TRUE(view);
        frame.target.DrawQuad(Box(1, 1, static_cast<float>(view.width), static_cast<float>(view.height)), view, {},
                              Color::White());
        frame.target.DrawQuad(Box(2, 4, static_cast<float>(view.width), static_cast<float>(view.height)), view, {},
                              Color{1, 0.5f, 0.5f, 0.5f});
    }
    const std::vector<uint32_t> drawn = frame.Pixels();
    EXPECT_EQ(frame.At(1, 1), PatternTexels(0)[0] & 0xFFFFFF);

    // A change to the pixels is drawn from them too, and still makes no texture.
    const std::vector<uint32_t> other = PatternTexels(3);
    opaque->WritePixels(0, 0, 4, 2, other.data(), 4);
    TextureView changed = opaque->Texture(frame.target, 1.0f);
    frame.target.DrawQuad(Box(1, 1, 4, 2), changed, {}, Color::White());
    EXPECT_EQ(frame.At(2, 1), other[1] & 0xFFFFFF);
    EXPECT_NE(drawn, frame.Pixels());
    EXPECT_FALSE(opaque->Texture(frame.target, 1.0f).texture);
    EXPECT_FALSE(tiled->Texture(frame.target, 1.0f).texture);
}

// Each draw that only SDL does, with a picture drawn in place and changed before it: the texture it makes holds the
// picture's current pixels, the same as when every draw goes through SDL; a later change reaches it as well.
TEST(SpriteTexture, ADrawThatOnlySdlDoesMakesTheTextureWithTheCurrentPixels) {
    struct Case {
        const char* name;
        Quad quad;
        UvRect uv;
    };
    const Case cases[] = {
        {"mirrored", Box(3, 3, 4, 2), {1, 0, 0, 1}},
        {"upside down", Box(3, 3, 4, 2), {0, 1, 1, 0}},
        {"turned", {{{2, 2}, {10, 4}, {9, 9}, {1, 7}}}, {}},
    };
    ShortcutsOn restore;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> expected[2];
        for (bool everythingBySdl : {true, false}) {
            DrawTarget::SetDrawShortcuts(!everythingBySdl);
            SmallFrame frame;
            auto sprite = Sprite::FromPixels(4, 2, PatternTexels(0).data());
            frame.target.DrawQuad(Box(8, 12, 4, 2), sprite->Texture(frame.target, 1.0f), {}, Color::White());
            const std::vector<uint32_t> second = PatternTexels(5);
            sprite->WritePixels(0, 0, 4, 2, second.data(), 4);
            TextureView view = sprite->Texture(frame.target, 1.0f);
            frame.target.DrawQuad(c.quad, view, c.uv, Color::White());
            EXPECT_TRUE(sprite->Texture(frame.target, 1.0f).texture);
            const std::vector<uint32_t> first = frame.Pixels();
            // A part changed after the texture is made is uploaded to it.
            const uint32_t third[2] = {0xFF123456u, 0xFF654321u};
            sprite->WritePixels(1, 1, 2, 1, third, 2);
            frame.target.Clear(Color::Black());
            frame.target.DrawQuad(c.quad, sprite->Texture(frame.target, 1.0f), c.uv, Color::White());
            const std::vector<uint32_t> later = frame.Pixels();
            EXPECT_NE(first, later);
            if (everythingBySdl) {
                expected[0] = first, expected[1] = later;
            } else {
                EXPECT_EQ(first, expected[0]);
                EXPECT_EQ(later, expected[1]);
            }
        }
    }
    // Mirrored at full alpha the texels land exactly, right to left.
    DrawTarget::SetDrawShortcuts(true);
    SmallFrame frame;
    auto sprite = Sprite::FromPixels(4, 2, PatternTexels(0).data());
    frame.target.DrawQuad(Box(3, 3, 4, 2), sprite->Texture(frame.target, 1.0f), {1, 0, 0, 1}, Color::White());
    frame.Pixels();
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(frame.At(3 + x, 3), PatternTexels(0)[3 - x] & 0xFFFFFF);
}

// Pixels measured ahead (on the worker that made them) give the first draw the tiles and opacity it would have found
// itself; a change to the pixels before that draw is measured again.
TEST(SpriteTexture, PixelsMeasuredAheadGiveTheTilesTheDrawWouldFind) {
    SmallFrame frame;
    std::vector<uint32_t> texels(192 * 64, 0);
    for (int y = 0; y < 64; ++y)
        for (int x = 64; x < 192; ++x)
            texels[y * 192 + x] = x < 128 ? 0xFF00FF00u : 0x8000FF00u;
    auto occupancy = [&](Sprite& pSprite) {
        TextureView view = pSprite.Texture(frame.target, 1.0f);
        EXPECT_TRUE(view);
        return std::make_pair(
            view.opaque, std::vector<uint8_t>(view.occupancy.tiles,
                                              view.occupancy.tiles + view.occupancy.columns * view.occupancy.rows));
    };
    auto plain = Sprite::FromPixels(192, 64, texels.data());
    auto ahead = Sprite::FromPixels(192, 64, texels.data());
    ahead->MeasurePixels();
    const auto expected = occupancy(*plain);
    EXPECT_EQ(expected.second,
              (std::vector<uint8_t>{TileOccupancy::kEmpty, TileOccupancy::kOpaque, TileOccupancy::kMixed}));
    EXPECT_EQ(occupancy(*ahead), expected);

    auto changed = Sprite::FromPixels(192, 64, texels.data());
    changed->MeasurePixels();
    const std::vector<uint32_t> opaqueTile(64 * 64, 0xFF0000FFu);
    changed->WritePixels(0, 0, 64, 64, opaqueTile.data(), 64);
    EXPECT_EQ(occupancy(*changed).second,
              (std::vector<uint8_t>{TileOccupancy::kOpaque, TileOccupancy::kOpaque, TileOccupancy::kMixed}));
}

// A picture made without pixels is known to be transparent; what is written into it afterwards is measured.
TEST(SpriteTexture, APictureMadeEmptyIsTransparentUntilWrittenInto) {
    SmallFrame frame;
    auto tiles = [&](Sprite& pSprite) {
        TextureView view = pSprite.Texture(frame.target, 1.0f);
        EXPECT_TRUE(view);
        EXPECT_FALSE(view.opaque);
        return std::vector<uint8_t>(view.occupancy.tiles,
                                    view.occupancy.tiles + view.occupancy.columns * view.occupancy.rows);
    };
    auto empty = Sprite::FromPixels(130, 64);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->PixelAt(129, 63), 0u);
    EXPECT_EQ(tiles(*empty), std::vector<uint8_t>(3, TileOccupancy::kEmpty));
    auto written = Sprite::FromPixels(130, 64);
    const std::vector<uint32_t> opaqueTile(64 * 64, 0xFF0000FFu);
    written->WritePixels(64, 0, 64, 64, opaqueTile.data(), 64);
    EXPECT_EQ(tiles(*written),
              (std::vector<uint8_t>{TileOccupancy::kEmpty, TileOccupancy::kOpaque, TileOccupancy::kEmpty}));
}
