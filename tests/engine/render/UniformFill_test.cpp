// A clear to the one colour every frame pixel already holds writes nothing; any other drawing between two clears
// makes the second one fill the frame again.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include "SmallFrame.h"
#include "engine/render/Sprite.h"

using namespace engine;
using engine::rendertest::SmallFrame;

namespace {
// Channels of 0 or 1 only: their ARGB value is plain.
const Color kCream{1, 1, 0, 1};
// kCream packed as ARGB: alpha, red and green of 1 become FF and blue of 0 becomes 00. The two
// constants have to change together.
constexpr uint32_t kCreamArgb = 0xFFFFFF00u;

// The pitch counts bytes and a pixel takes four, so a quarter of it is the step from one row to
// the next. Coordinates are not checked and must lie inside the frame. The pointer goes straight
// to the surface, so a write through it is not noticed by the draw target.
uint32_t* Pixel(SmallFrame& pFrame, int pX, int pY) {
    return static_cast<uint32_t*>(pFrame.surface->pixels) + pY * (pFrame.surface->pitch / 4) + pX;
}

// Lists the corners in order around the square: Box(2, 2, 6) runs through (2, 8), (2, 2), (8, 2)
// and (8, 8).
Quad Box(float pX, float pY, float pSize) {
    return Quad{{{pX, pY + pSize}, {pX, pY}, {pX + pSize, pY}, {pX + pSize, pY + pSize}}};
}
} // namespace

TEST(UniformFillTest, AClearToTheHeldColourWritesNothingAndAnotherColourIsFilledAndHeld) {
    SmallFrame frame;
    std::optional<uint32_t> uniform;
    frame.target.TrackUniformFill(&uniform);
    // The optional is still empty, so there is no held colour to match and this clear has to fill.
    frame.target.Clear(kCream);
    EXPECT_EQ(uniform, kCreamArgb);
    EXPECT_EQ(*Pixel(frame, 5, 5), kCreamArgb);

    // A pixel changed behind the target's back shows whether the second clear wrote.
    *Pixel(frame, 5, 5) = 0xFF123456u;
    frame.target.Clear(kCream);
    EXPECT_EQ(*Pixel(frame, 5, 5), 0xFF123456u);

    // Black differs from the held cream, so this clear has to overwrite the planted pixel and
    // record the new colour.
    frame.target.Clear(Color::Black());
    EXPECT_EQ(uniform, 0xFF000000u);
    EXPECT_EQ(*Pixel(frame, 5, 5), 0xFF000000u);

    // Untracked, every clear fills.
    frame.target.TrackUniformFill(nullptr);
    *Pixel(frame, 5, 5) = 0xFF123456u;
    // Black is also the last colour cleared to, so with tracking still on this call would be
    // skipped and the planted pixel would survive.
    frame.target.Clear(Color::Black());
    EXPECT_EQ(*Pixel(frame, 5, 5), 0xFF000000u);
}

TEST(UniformFillTest, EveryKindOfDrawingBetweenTwoClearsIsClearedAway) {
    const std::shared_ptr<Sprite> picture = [] {
        std::vector<uint32_t> texels(8 * 8, 0xFF2080C0u);
        return Sprite::FromPixels(8, 8, texels.data(), "opaque square");
    }();
    const std::vector<uint32_t> kept(SmallFrame::kSize * SmallFrame::kSize, 0xFFFF0000u);
    const PixelRect damage[] = {{2, 2, 6, 6}};
    struct Drawing {
        const char* name;
        std::function<void(DrawTarget&)> draw;
    };
    // The lambdas that capture by reference use picture, kept and damage, so those locals must
    // outlive this table.
    const std::vector<Drawing> drawings = {
        {"opaque fill",
         [](DrawTarget& t) {
             t.FillQuad(Box(2, 2, 6), Color{1, 0, 0, 1});
         }},
        {"translucent fill",
         [](DrawTarget& t) {
             t.FillQuad(Box(2, 2, 6), Color{1, 0, 0, 0.5f});
         }},
        {"picture",
         [&](DrawTarget& t) { t.DrawQuad(Box(3, 3, 8), picture->Texture(t, 1, false, true), {}, Color::White()); }},
        {"fan",
         [](DrawTarget& t) {
             const Vec2 points[] = {{4, 4}, {12, 4}, {12, 12}, {4, 12}};
             t.DrawFan(points, {}, nullptr, Color{0, 1, 0, 1});
         }},
        {"triangles",
         [](DrawTarget& t) {
             const ColorVertex vertices[] = {
                 {{1, 1}, Color{0, 0, 1, 1}}, {{14, 1}, Color{0, 0, 1, 1}}, {{1, 14}, Color{0, 0, 1, 1}}};
             const int indices[] = {0, 1, 2};
             t.DrawTriangles(vertices, indices);
         }},
        {"kept frame put back", [&](DrawTarget& t) { t.CopyFrameIn(kept.data()); }},
        {"clear of the damage to another colour",
         [&](DrawTarget& t) {
             // Only part of the frame turns green here, so green must not be taken as the colour
             // of the whole frame. The damage is lifted again afterwards so that the next clear
             // covers everything.
             t.SetDamage(damage);
             t.Clear(Color{0, 1, 0, 1});
             t.SetDamage({});
         }},
    };
    for (const Drawing& drawing : drawings) {
        SmallFrame frame;
        std::optional<uint32_t> uniform;
        frame.target.TrackUniformFill(&uniform);
        frame.target.Clear(kCream);
        drawing.draw(frame.target);
        // SDL may hold draw commands back in a batch; the flush carries them out before the pixels
        // are read.
        SDL_RenderFlush(frame.renderer);
        // Guards the check after the second clear: a drawing that left the frame cream would let
        // that check pass even if the clear was skipped. The mask drops the alpha byte, so the
        // comparison is against 0xFFFF00.
        EXPECT_NE(frame.Pixels(), std::vector<uint32_t>(frame.Pixels().size(), kCreamArgb & 0xFFFFFF))
            << drawing.name << " drew nothing";
        frame.target.Clear(kCream);
        EXPECT_EQ(frame.Pixels(), std::vector<uint32_t>(frame.Pixels().size(), kCreamArgb & 0xFFFFFF)) << drawing.name;
        EXPECT_EQ(uniform, kCreamArgb) << drawing.name;
    }
}
