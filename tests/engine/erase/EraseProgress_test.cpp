// Erase progress: the incremental count against a brute-force recount, the alpha cut-off, the event, the
// writable state, the enabled switch and the link to the mask.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/erase/ErasePictures.h"
#include "engine/erase/EraseProgress.h"
#include "support/EngineFixture.h"

using namespace engine;
using erasetest::Picture;

namespace {

// Links a mask and a progress over one picture, so a test strokes the mask and then reads counts
// and events from the progress. The alpha choice and the mask are set before Init, and the
// subscription follows Init, so events holds only what later changes publish. The mask is declared
// first and therefore outlives the progress. The handler captures this, so a copied or moved
// object would still record into the old one.
struct Measured {
    explicit Measured(const Picture& pPicture, bool pHasAlpha = true) : mask(pPicture.View()) {
        progress.SetHasAlpha(pHasAlpha);
        progress.SetMask(&mask);
        progress.Init();
        progress.OnProgress.Subscribe([this](float pValue) { events.push_back(pValue); });
    }
    EraseMask mask;
    EraseProgress progress;
    std::vector<float> events;
};

} // namespace

// The progress keeps its count by increments, so an error in one stroke would carry into all later
// ones. Comparing with a full recount after each of 30 rounds shows the first round that drifts.
TEST(EraseProgressTest, IncrementalCountEqualsABruteForceRecountAfterRandomStrokes) {
    const std::vector<Picture> pictures = {erasetest::Opaque(), erasetest::TransparentBorder(), erasetest::WithHoles()};
    for (const Picture& picture : pictures) {
        for (bool hasAlpha : {true, false}) {
            SCOPED_TRACE(picture.name + (hasAlpha ? " with alpha" : " without alpha"));
            Measured m(picture, hasAlpha);
            int counted = 0;
            erasetest::BruteErased(m.mask, picture, hasAlpha, EraseProgress::kDefaultCutOff,
                                   EraseProgress::kDefaultErasedBelow, &counted);
            ASSERT_EQ(m.progress.CountedPixels(), counted);
            ASSERT_EQ(m.progress.ErasedPixels(), 0);

            // The seed depends only on the picture width and the alpha flag, so a failing round
            // can be replayed exactly.
            erasetest::RandomStrokes strokes(picture.width * 31 + hasAlpha);
            std::uniform_real_distribution<float> size(3, 26);
            for (int round = 0; round < 30; ++round) {
                SCOPED_TRACE(round);
                m.mask.SetBrushSize(size(strokes.random));
                // Every third round restores, so the count has to go down as well as up.
                m.mask.SetMode(round % 3 == 2 ? MaskMode::Restore : MaskMode::Erase);
                strokes.Run(m.mask, 2 + round % 3);
                int erased = erasetest::BruteErased(m.mask, picture, hasAlpha, EraseProgress::kDefaultCutOff,
                                                    EraseProgress::kDefaultErasedBelow);
                ASSERT_EQ(m.progress.ErasedPixels(), erased);
                ASSERT_FLOAT_EQ(m.progress.Progress(), static_cast<float>(erased) / counted);
                // The guard is needed because back() on an empty vector is undefined, and no event
                // exists until a stroke changes the count.
                if (!m.events.empty()) { ASSERT_EQ(m.events.back(), m.progress.Progress()); }
            }
            ASSERT_GT(m.progress.Progress(), 0.05f); // the strokes did erase something
            // A reset recounts from scratch.
            m.mask.SetMode(MaskMode::Erase);
            // Reset fills the mask according to its mode, so Erase has to be set first: in Restore
            // mode the same call would leave everything erased and the progress at 1.
            m.mask.Reset();
            EXPECT_EQ(m.progress.ErasedPixels(), 0);
            EXPECT_EQ(m.progress.Progress(), 0.0f);
        }
    }
}

TEST(EraseProgressTest, TransparentPixelsNeverCountWhenThePictureHasAlpha) {
    struct Case {
        Picture picture;
        bool hasAlpha;
        int expectedCounted;
    };
    // Border picture: inside the 10-pixel transparent border a 2-pixel ring of alpha 84 (below 0.33), then a ring
    // of alpha 85 (reaches it) around the opaque middle: 72x40 pixels count.
    const int inside85 = 72 * 40;
    // With alpha ignored all 96 x 64 = 6144 pixels count, whatever their alpha. The last case
    // repeats the first in another pixel layout, which must give the same 2880.
    const Case cases[] = {
        {erasetest::TransparentBorder(), true, inside85},
        {erasetest::TransparentBorder(), false, 96 * 64},
        {erasetest::TransparentBorder(PixelLayout::Argb8888), true, inside85},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture.name + (c.hasAlpha ? " with alpha" : " without alpha"));
        Measured m(c.picture, c.hasAlpha);
        EXPECT_EQ(m.progress.CountedPixels(), c.expectedCounted);

        // Rubbing only the transparent border and the alpha-84 ring moves nothing when it does not count.
        m.mask.SetBrushSize(4);
        m.mask.StampLine({2, 2}, {93, 2});
        // Counted pixels begin at row 12, so the brush has to stay small here: a wider one would
        // reach them from y = 10 and the count would no longer be 0.
        m.mask.StampLine({11, 10}, {84, 10});
        if (c.hasAlpha) {
            EXPECT_EQ(m.progress.ErasedPixels(), 0);
            EXPECT_TRUE(m.events.empty());
        } else {
            EXPECT_GT(m.progress.ErasedPixels(), 0);
        }

        // Erasing everything reaches exactly 1 either way.
        m.mask.SetBrushSize(300);
        // The farthest corner is about 58 pixels from the centre, well inside a brush of size 300,
        // so one stamp erases the whole picture.
        m.mask.Stamp({48, 32});
        EXPECT_EQ(m.progress.ErasedPixels(), c.expectedCounted);
        // Exact comparison works because the erased and counted numbers are equal, and a number
        // divided by itself is exactly 1.
        EXPECT_EQ(m.progress.Progress(), 1.0f);
    }
}

TEST(EraseProgressTest, CutOffAndErasedThresholdAreConfigurableAndRecountAtOnce) {
    Picture picture = erasetest::TransparentBorder();
    Measured m(picture);
    m.progress.SetCutOff(0.0f); // every pixel reaches alpha 0
    EXPECT_EQ(m.progress.CountedPixels(), 96 * 64);
    m.progress.SetCutOff(0.5f);
    // Alpha 85 is about 0.333 of full and drops out at 0.5. Its ring is 2 pixels wide, so the
    // opaque middle starts 14 pixels in: 96 - 28 = 68 by 64 - 28 = 36.
    EXPECT_EQ(m.progress.CountedPixels(), 68 * 36);

    // A soft stamp leaves a rim of partly erased pixels: a stricter threshold counts fewer of them.
    m.mask.SetBrushSize(20);
    m.mask.Stamp({48, 32});
    const int atHalf = m.progress.ErasedPixels();
    m.progress.SetErasedBelow(30);
    EXPECT_LT(m.progress.ErasedPixels(), atHalf);
    EXPECT_EQ(m.progress.ErasedPixels(), erasetest::BruteErased(m.mask, picture, true, 0.5f, 30));
    // A further stamp checks that the incremental path also uses the new cut-off and threshold,
    // not just the recount made when they were set.
    m.mask.Stamp({30, 30});
    EXPECT_EQ(m.progress.ErasedPixels(), erasetest::BruteErased(m.mask, picture, true, 0.5f, 30));
}

TEST(EraseProgressTest, EventFiresOncePerChangingOperationWithTheNewValue) {
    Picture picture = erasetest::Opaque(100, 100);
    Measured m(picture);
    m.mask.SetBrushSize(10);
    m.mask.BeginStroke({10, 10});
    m.mask.ContinueStroke({90, 10});
    // One event for the press and one for the line: the 80-pixel line is a single operation,
    // however many stamps it takes.
    ASSERT_EQ(m.events.size(), 2u);
    EXPECT_LT(m.events[0], m.events[1]);
    EXPECT_EQ(m.events[1], m.progress.Progress());

    // Going over erased ground again changes nothing: no event.
    m.mask.ContinueStroke({10, 10});
    EXPECT_EQ(m.events.size(), 2u);
    m.mask.EndStroke();
}

TEST(EraseProgressTest, CompletedLatchesOnceAndTheStateIsWritable) {
    Picture picture = erasetest::Opaque(40, 40);
    Measured m(picture);
    int completions = 0;
    m.progress.OnCompleted.Subscribe([&] { ++completions; });
    m.mask.SetBrushSize(200);
    m.mask.Stamp({20, 20});
    EXPECT_TRUE(m.progress.Completed());
    EXPECT_EQ(completions, 1);
    // Everything is already erased, so this stamp changes nothing and must not announce completion
    // again.
    m.mask.Stamp({5, 5});
    EXPECT_EQ(completions, 1);

    // A game-side reset of the picture in Erase mode: mask whole, completed cleared, progress 0.
    m.mask.Reset();
    // Completion is latched, so making the mask whole is followed by clearing the flag explicitly.
    m.progress.SetCompleted(false);
    m.progress.SetProgress(0);
    EXPECT_FALSE(m.progress.Completed());
    EXPECT_EQ(m.progress.Progress(), m.progress.CountedFraction());

    // A written value holds until the next change of the mask replaces it with the count.
    m.progress.SetProgress(0.75f);
    EXPECT_EQ(m.progress.Progress(), 0.75f);
    m.mask.SetBrushSize(10);
    m.mask.Stamp({20, 20});
    EXPECT_EQ(m.progress.Progress(), m.progress.CountedFraction());
    // A brush of size 10 touches at most about 100 of the 1600 pixels, roughly 0.06. A result near
    // 0.8 would mean the stamp had been added to the written 0.75.
    EXPECT_LT(m.progress.Progress(), 0.2f);
    EXPECT_FALSE(m.progress.Completed());
}

// In Restore mode progress runs downwards, from 1 with everything erased to 0 with everything
// back, and completion is reached at 0.
TEST(EraseProgressTest, RestoreModeStartsFullyErasedAndCompletesWhenAllIsBack) {
    Picture picture = erasetest::WithHoles();
    Measured m(picture);
    int completions = 0;
    m.progress.OnCompleted.Subscribe([&] { ++completions; });
    m.mask.SetMode(MaskMode::Restore);
    m.mask.Reset();
    m.progress.SetCompleted(false);
    m.progress.SetProgress(1);
    EXPECT_EQ(m.progress.CountedFraction(), 1.0f); // the written value matches the mask

    m.mask.SetBrushSize(12);
    m.mask.StampLine({0, 36}, {80, 36});
    EXPECT_LT(m.progress.Progress(), 1.0f);
    EXPECT_GT(m.progress.Progress(), 0.5f);
    // Neither the reset to fully erased, nor the written 1, nor a partly restored picture counts
    // as completion.
    EXPECT_EQ(completions, 0);
    m.mask.SetBrushSize(300);
    m.mask.Stamp({40, 36});
    EXPECT_EQ(m.progress.Progress(), 0.0f);
    EXPECT_EQ(completions, 1);
}

TEST(EraseProgressTest, DisabledProgressHoldsStillAndResumesFromTheCurrentMask) {
    Picture picture = erasetest::TransparentBorder();
    Measured m(picture);
    m.mask.SetBrushSize(10);
    m.mask.StampLine({20, 20}, {70, 20});
    const float before = m.progress.Progress();
    const size_t eventsBefore = m.events.size();

    m.progress.SetEnabled(false);
    m.mask.StampLine({20, 40}, {70, 40});
    EXPECT_EQ(m.progress.Progress(), before);
    EXPECT_EQ(m.events.size(), eventsBefore);

    m.progress.SetEnabled(true);
    m.mask.Stamp({48, 30});
    // The stroke at y = 40 was drawn while disabled, so equality with the recount shows that the
    // next change picks up the missed pixels too, not just its own.
    EXPECT_EQ(m.progress.ErasedPixels(), erasetest::BruteErased(m.mask, picture, true, 0.33f, 128));
    EXPECT_EQ(m.progress.Progress(), m.progress.CountedFraction());
    // Enabling and the stamp together publish once, with the missed stroke folded into the same
    // event.
    EXPECT_EQ(m.events.size(), eventsBefore + 1);

    // Refresh publishes at once.
    m.progress.SetEnabled(false);
    m.mask.StampLine({20, 50}, {70, 50});
    m.progress.SetEnabled(true);
    // No mask change follows the enabling this time, so the missed stroke is published by this
    // call.
    m.progress.Refresh();
    EXPECT_EQ(m.progress.Progress(), m.progress.CountedFraction());
}

TEST(EraseProgressTest, LinkToTheMaskSurvivesEitherSideGoingFirst) {
    Picture picture = erasetest::Opaque(30, 30);
    {
        auto mask = std::make_unique<EraseMask>(picture.View());
        EraseProgress progress;
        progress.SetMask(mask.get());
        progress.Init();
        mask.reset();
        EXPECT_EQ(progress.Mask(), nullptr);
        EXPECT_FALSE(progress.Initialised());
        // Nothing is asserted here: the call must simply return although the mask is gone.
        progress.Refresh();
    }
    {
        EraseMask mask(picture.View());
        {
            EraseProgress progress;
            progress.SetMask(&mask);
            progress.Init();
        }
        EXPECT_EQ(mask.Listener(), nullptr);
        // The stamp would notify a destroyed listener if the progress had not unlinked itself on
        // destruction.
        mask.Stamp({15, 15});
    }
    {
        // Moving to another mask leaves the first one without a listener and counts the new one.
        EraseMask first(picture.View()), second(picture.View());
        second.SetBrushSize(10);
        // The second mask is stamped before it is linked, so Init has to count what is already
        // erased instead of starting from 0.
        second.Stamp({15, 15});
        EraseProgress progress;
        progress.SetMask(&first);
        progress.Init();
        progress.SetMask(&second);
        progress.Init();
        EXPECT_EQ(first.Listener(), nullptr);
        EXPECT_EQ(second.Listener(), &progress);
        EXPECT_EQ(progress.ErasedPixels(), erasetest::BruteErased(second, picture, true, 0.33f, 128));
    }
    LogCapture log;
    EraseProgress lonely;
    // Init with no mask set reports an error in the log, which the capture created just before it
    // picks up.
    lonely.Init();
    EXPECT_TRUE(log.ContainsError("without a mask"));
}

// With zero counted pixels the fraction would be 0 / 0. Progress has to stay a plain 0, and
// erasing all of nothing must not count as completed.
TEST(EraseProgressTest, PictureWithNothingToCountStaysAtZero) {
    Picture clear = erasetest::MakePicture("clear", 20, 20, PixelLayout::Rgba32, [](int, int) { return uint8_t{0}; });
    Measured m(clear);
    m.mask.SetBrushSize(50);
    m.mask.Stamp({10, 10});
    EXPECT_EQ(m.progress.CountedPixels(), 0);
    EXPECT_EQ(m.progress.Progress(), 0.0f);
    EXPECT_FALSE(m.progress.Completed());
}
