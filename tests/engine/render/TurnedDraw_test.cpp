// Pictures drawn turned straight into the frame's pixels, the kept copy of a turned picture, and the draw-call
// signature that tells a still backdrop from a changed one.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "engine/render/DrawTarget.h"
#include "engine/render/SmallFrame.h"
#include "engine/render/Sprite.h"

using namespace engine;

namespace {

using rendertest::SmallFrame;

// A 4x2 opaque picture, every texel a different colour.
std::shared_ptr<Sprite> Pattern() {
    // Texel i is 0x102030 * (i + 1), and the largest, 0x810180, still fits in 24 bits, so the
    // opaque alpha is untouched. No colour is black, which lets a test tell drawn pixels from the
    // cleared frame.
    std::vector<uint32_t> texels;
    for (int i = 0; i < 8; ++i)
        texels.push_back(0xFF000000u | static_cast<uint32_t>(0x102030 * (i + 1)));
    return Sprite::FromPixels(4, 2, texels.data(), "pattern");
}

// The quad of a w x h picture turned a quarter clockwise on screen, its corner at (x, y) (target pixels, y down).
Quad QuarterTurned(float pX, float pY, float pW, float pH) {
    // Corners run bottom-left, top-left, top-right, bottom-right of the picture. Its top-left
    // lands at (x + h, y), so the turned box is h wide and w tall.
    return {{{pX, pY}, {pX + pH, pY}, {pX + pH, pY + pW}, {pX, pY + pW}}};
}

} // namespace

TEST(TurnedDrawTest, AQuarterTurnMovesEveryTexelToItsTurnedPixelExactly) {
    SmallFrame frame;
    std::shared_ptr<Sprite> picture = Pattern();
    TextureView texture = picture->Texture(frame.target, 1, false, true);
    // The view must offer the picture's pixels in memory, as this test is about drawing from them.
    ASSERT_TRUE(texture.cpu);
    frame.target.DrawQuad(QuarterTurned(5, 3, 4, 2), texture, {}, Color::White());
    // Texel (i, j) lands at (x + h - 1 - j, y + i); nothing around the picture is touched.
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(frame.At(5 + 1 - j, 3 + i), picture->PixelAt(i, j) & 0xFFFFFF) << i << "," << j;
    // The frame starts black and all eight texels are coloured, so a count of exactly 8 rules out
    // stray pixels around the picture.
    int touched = 0;
    for (uint32_t p : frame.Pixels())
        touched += p != 0;
    EXPECT_EQ(touched, 8);
}

TEST(TurnedDrawTest, TheKeptCopyDrawsWhatSamplingDrawsAndIsRemadeWhenThePictureChanges) {
    std::shared_ptr<Sprite> picture = Pattern();
    const float angle = 0.3f, c = std::cos(angle), s = std::sin(angle);
    // Turns an offset from the picture's centre by the angle and moves it to the frame's middle
    // (8, 8). With y down a positive angle turns clockwise: (4, 0) at 0.3 lands near (11.8, 9.2).
    auto corner = [&](float pX, float pY) { return Vec2{8 + c * pX - s * pY, 8 + s * pX + c * pY}; };
    Quad quad{{corner(-4, 2), corner(-4, -2), corner(4, -2), corner(4, 2)}};
    const Color tint{1, 0.5f, 1, 0.6f};

    SmallFrame direct, kept;
    direct.target.DrawQuad(quad, picture->Texture(direct.target, 1, false, true), {}, tint);
    TurnedCopy copy;
    TextureView texture = picture->Texture(kept.target, 1, false, true);
    // With a copy attached, the draw keeps its sampled pixels there. The view holds just a
    // pointer, so the copy must outlive every draw using that view.
    texture.turned = &copy;
    kept.target.DrawQuad(quad, texture, {}, tint);
    ASSERT_TRUE(copy.valid);
    EXPECT_EQ(kept.Pixels(), direct.Pixels());
    // Drawn again from the copy over a fresh frame: the same pixels.
    kept.target.Clear(Color::Black());
    kept.target.DrawQuad(quad, texture, {}, tint);
    EXPECT_EQ(kept.Pixels(), direct.Pixels());

    // A changed picture is a new revision: sampled again, not taken from the copy.
    uint32_t white = 0xFFFFFFFFu;
    picture->WritePixels(0, 0, 1, 1, &white, 1);
    // The view is fetched again after the write so that it describes the new revision, and the
    // copy is attached again because it belongs to the view, not to the picture.
    texture = picture->Texture(kept.target, 1, false, true);
    texture.turned = &copy;
    kept.target.Clear(Color::Black());
    kept.target.DrawQuad(quad, texture, {}, tint);
    SmallFrame again;
    again.target.DrawQuad(quad, picture->Texture(again.target, 1, false, true), {}, tint);
    EXPECT_EQ(kept.Pixels(), again.Pixels());
    // Shows that the white texel is visible in the result; otherwise the match above would hold
    // for a stale copy too.
    EXPECT_NE(kept.Pixels(), direct.Pixels());
}

TEST(TurnedDrawTest, AFadingOrRetintedCopyIsReusedAndDrawsWhatSamplingWithThatTintDraws) {
    std::shared_ptr<Sprite> picture = Pattern();
    const float angle = 0.7f, c = std::cos(angle), s = std::sin(angle);
    auto corner = [&](float pX, float pY) { return Vec2{8 + c * pX - s * pY, 8 + s * pX + c * pY}; };
    Quad quad{{corner(-6, 3), corner(-6, -3), corner(6, -3), corner(6, 3)}};
    // White comes first to record the untinted samples and last to show that the tints in between
    // left no trace. The others cover nearly invisible, nearly opaque, and dark at full alpha.
    const Color tints[] = {Color::White(),      {1, 1, 1, 0.02f},      {1, 1, 1, 0.5f}, {0.3f, 0.9f, 0.6f, 0.8f},
                           {1, 0.5f, 1, 0.99f}, {0.1f, 0.1f, 0.1f, 1}, Color::White()};
    SmallFrame kept;
    TurnedCopy copy;
    TextureView texture = picture->Texture(kept.target, 1, false, true);
    texture.turned = &copy;
    std::vector<uint32_t> untinted;
    for (const Color& tint : tints) {
        SCOPED_TRACE(testing::Message() << tint.r << "," << tint.g << "," << tint.b << "," << tint.a);
        // A coloured background makes the blend's background share visible; over black an error in
        // it would go unnoticed.
        kept.target.Clear(Color{0.2f, 0.4f, 0.6f, 1});
        kept.target.DrawQuad(quad, texture, {}, tint);
        SmallFrame direct;
        direct.target.Clear(Color{0.2f, 0.4f, 0.6f, 1});
        direct.target.DrawQuad(quad, picture->Texture(direct.target, 1, false, true), {}, tint);
        EXPECT_EQ(kept.Pixels(), direct.Pixels());
        ASSERT_TRUE(copy.valid);
        // The copy's rows are packed without gaps, box.w pixels each, so the first box.w * box.h
        // entries are the whole picture.
        const std::vector<uint32_t> sampled(copy.pixels.data(),
                                            copy.pixels.data() + static_cast<size_t>(copy.key.box.w) * copy.key.box.h);
        if (untinted.empty()) untinted = sampled;
        EXPECT_EQ(sampled, untinted) << "the copy is kept as it was sampled";
    }
}

TEST(TurnedDrawTest, ACopySampledAheadInPartsDrawsWhatSamplingAtOnceDraws) {
    std::shared_ptr<Sprite> picture = Pattern();
    auto turnedBy = [](float pAngle) {
        const float c = std::cos(pAngle), s = std::sin(pAngle);
        auto corner = [&](float pX, float pY) { return Vec2{8 + c * pX - s * pY, 8 + s * pX + c * pY}; };
        return Quad{{corner(-4, 2), corner(-4, -2), corner(4, -2), corner(4, 2)}};
    };
    // `now` is on screen, `next` is the turn sampled ahead and then drawn, and `other` is sampled
    // but never drawn.
    const Quad now = turnedBy(0.3f), next = turnedBy(0.4f), other = turnedBy(0.5f);
    const Color tint{1, 0.5f, 1, 0.6f};
    SmallFrame direct;
    direct.target.DrawQuad(next, picture->Texture(direct.target, 1, false, true), {}, tint);

    // Ahead sampling draws nothing; however many parts were sampled before, the next drawing is the same.
    for (int parts : {0, 1, 2, 100}) {
        SmallFrame kept;
        // `copy` keeps the turn being drawn while `ahead` collects the coming one, so sampling
        // ahead cannot disturb what is on screen.
        TurnedCopy copy, ahead;
        TextureView texture = picture->Texture(kept.target, 1, false, true);
        texture.turned = &copy;
        texture.ahead = &ahead;
        kept.target.DrawQuad(now, texture, {}, tint);
        const std::vector<uint32_t> drawn = kept.Pixels();
        // The last argument is the number of parts left, this one included: 3, 2, 1, then 1 for
        // every further call. Three calls therefore finish the copy, and the other 97 of 100 must
        // leave it complete.
        for (int i = 0; i < parts; ++i)
            kept.target.SampleTurnedAhead(next, texture, {}, tint, 3 - std::min(i, 2));
        EXPECT_EQ(kept.Pixels(), drawn) << parts;
        // One part is enough to make the copy valid, though not complete. With 1 or 2 parts the
        // drawing below must still come out whole, whatever rows are missing.
        EXPECT_EQ(ahead.valid, parts > 0);
        if (parts >= 3) { EXPECT_EQ(ahead.rowsSampled, ahead.key.box.h); }
        kept.target.Clear(Color::Black());
        kept.target.DrawQuad(next, texture, {}, tint);
        EXPECT_EQ(kept.Pixels(), direct.Pixels()) << parts;
        EXPECT_FALSE(ahead.valid) << "taken over by the drawing";
    }

    // Sampled ahead for another turn than the one drawn: not used.
    SmallFrame kept;
    TurnedCopy copy, ahead;
    TextureView texture = picture->Texture(kept.target, 1, false, true);
    texture.turned = &copy;
    texture.ahead = &ahead;
    // One part left means the whole turn is sampled at once, so `ahead` is complete but for the
    // wrong angle, and the draw must not take it.
    kept.target.SampleTurnedAhead(other, texture, {}, tint, 1);
    kept.target.DrawQuad(next, texture, {}, tint);
    EXPECT_EQ(kept.Pixels(), direct.Pixels());
}

TEST(TurnedDrawTest, TheSignatureFollowsEveryInputOfTheDrawingAndDrawsNothing) {
    SmallFrame frame;
    std::shared_ptr<Sprite> picture = Pattern();
    Quad quad{{{2, 6}, {2, 2}, {6, 2}, {6, 6}}};
    // Runs one fixed list of calls between BeginRecording and EndRecording and returns its
    // signature. The texture view is fetched on each run, so a changed picture brings its new
    // revision along.
    auto record = [&](Color pFill, std::optional<PixelRect> pClip) {
        frame.target.BeginRecording();
        frame.target.Clear(Color::Black());
        frame.target.SetClip(pClip);
        frame.target.FillQuad(quad, pFill);
        frame.target.DrawQuad(quad, picture->Texture(frame.target, 1, false, true), {}, Color::White());
        // Takes the clip off again, so that each recording starts from the same state and differs
        // only by its arguments.
        frame.target.SetClip(std::nullopt);
        return frame.target.EndRecording();
    };
    const uint64_t first = record({1, 0, 0, 0.5f}, std::nullopt);
    // Equal calls must give an equal value, or a still backdrop would look changed every time.
    EXPECT_EQ(record({1, 0, 0, 0.5f}, std::nullopt), first);
    EXPECT_NE(record({1, 0, 0, 0.6f}, std::nullopt), first);
    // This clip cuts the quad, which spans 2 to 6, down to 2 to 4; the quad and colours themselves
    // stay the same.
    EXPECT_NE(record({1, 0, 0, 0.5f}, PixelRect{0, 0, 4, 4}), first);
    uint32_t white = 0xFFFFFFFFu;
    picture->WritePixels(1, 1, 1, 1, &white, 1);
    EXPECT_NE(record({1, 0, 0, 0.5f}, std::nullopt), first) << "new pixels of a picture are a new drawing";
    // The frame was cleared to black when made. The red fill and the picture would leave colour in
    // it if any recorded call had really drawn.
    for (uint32_t p : frame.Pixels())
        EXPECT_EQ(p, 0u) << "recording draws nothing";
}
