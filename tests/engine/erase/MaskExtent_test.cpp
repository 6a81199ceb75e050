// A mask that keeps only its picture's visible box behaves, wherever anything shows or counts, exactly like one
// that keeps the whole picture: same mask inside the box, same masked pixels, same progress, same changed spans.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/erase/EraseMask.h"
#include "engine/erase/ErasePictures.h"
#include "engine/erase/EraseProgress.h"

using namespace engine;
using erasetest::Picture;

namespace {

constexpr int kWidth = 120, kHeight = 90;

// Transparent black (zero words) outside the pixels pInside picks; inside, alpha pAlpha(x, y).
template <class Inside, class Alpha> Picture OnBlack(const char* pName, Inside pInside, Alpha pAlpha) {
    Picture picture = erasetest::MakePicture(pName, kWidth, kHeight, PixelLayout::Argb8888, pAlpha);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (!pInside(x, y)) picture.pixels[y * kWidth + x] = 0;
    return picture;
}

// Alpha below, at and above the 0.33 cut-off, and transparent-but-coloured words that still belong to the box.
uint8_t MixedAlpha(int pX, int pY) {
    const int band = (pX + pY) % 7;
    return band == 0 ? uint8_t{0} : band == 1 ? uint8_t{84} : band == 2 ? uint8_t{85} : uint8_t{255};
}

struct Side {
    explicit Side(const Picture& pPicture, MaskExtent pExtent) {
        mask.SetBrushSize(18);
        mask.SetPicture(pPicture.View(), pExtent);
        progress.SetHasAlpha(true);
        progress.SetCutOff(0.33f);
        progress.SetMask(&mask);
        progress.Init();
        frame = Copied();
        mask.TakeDirtyRect();
    }
    // The whole masked picture as CopyMaskedPixels gives it.
    std::vector<uint32_t> Copied() const {
        std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight, 0xDEADBEEFu);
        mask.CopyMaskedPixels(mask.Bounds(), pixels.data(), kWidth * 4);
        return pixels;
    }
    EraseMask mask;
    EraseProgress progress;
    std::vector<uint32_t> frame; // kept up to date from the changed spans alone
};

void ExpectSame(const Side& pWhole, const Side& pBox, const char* pName, const char* pWhen) {
    SCOPED_TRACE(std::string(pName) + ", " + pWhen);
    EXPECT_EQ(pBox.progress.CountedPixels(), pWhole.progress.CountedPixels());
    EXPECT_EQ(pBox.progress.ErasedPixels(), pWhole.progress.ErasedPixels());
    EXPECT_EQ(pBox.progress.Progress(), pWhole.progress.Progress());
    const PixelRect box = pBox.mask.StoredRect();
    int differing = 0;
    for (int y = box.y; y < box.y + box.h; ++y)
        for (int x = box.x; x < box.x + box.w; ++x)
            differing += pBox.mask.MaskAt(x, y) != pWhole.mask.MaskAt(x, y);
    EXPECT_EQ(differing, 0) << "mask pixels differ inside the box";
    const std::vector<uint32_t> whole = pWhole.Copied();
    EXPECT_TRUE(pBox.Copied() == whole) << "masked copies differ";
    EXPECT_TRUE(pBox.frame == whole) << "span-updated frame differs from the masked picture";
    EXPECT_TRUE(pWhole.frame == whole) << "span-updated frame of the whole mask differs";
}

} // namespace

TEST(MaskExtentTest, VisibleBoxMaskMatchesTheWholeMaskThroughStrokesAndResets) {
    struct Case {
        const char* name;
        Picture picture;
        PixelRect box;
    };
    const Case cases[] = {
        {"blob in the middle",
         OnBlack(
             "blob", [](int x, int y) { return x >= 40 && x < 85 && y >= 30 && y < 61; }, MixedAlpha),
         {40, 30, 45, 31}},
        {"at the frame's edges",
         OnBlack(
             "edges", [](int x, int y) { return (x < 15 && y < 20) || (x == kWidth - 1 && y > 50); }, MixedAlpha),
         {0, 0, kWidth, kHeight}},
        {"one pixel",
         OnBlack(
             "dot", [](int x, int y) { return x == 70 && y == 12; }, [](int, int) { return uint8_t{255}; }),
         {70, 12, 1, 1}},
        {"nothing visible",
         OnBlack(
             "empty", [](int, int) { return false; }, MixedAlpha),
         {}},
    };
    for (const Case& c : cases) {
        Side whole(c.picture, MaskExtent::Whole), box(c.picture, MaskExtent::VisibleBox);
        EXPECT_EQ(box.mask.StoredRect(), c.box) << c.name;
        EXPECT_EQ(whole.mask.StoredRect(), whole.mask.Bounds()) << c.name;
        EXPECT_FALSE(box.mask.Empty()) << c.name;
        ExpectSame(whole, box, c.name, "at the start");

        erasetest::RandomStrokes wholeStrokes(7), boxStrokes(7);
        for (int stroke = 0; stroke < 12; ++stroke) {
            // Strokes run across the box's edges and beyond the picture; each pass flips the mode.
            if (stroke == 6) {
                whole.mask.SetMode(MaskMode::Restore);
                box.mask.SetMode(MaskMode::Restore);
            }
            wholeStrokes.Run(whole.mask, 6);
            boxStrokes.Run(box.mask, 6);
            const PixelRect dirty = box.mask.DirtyRect();
            EXPECT_TRUE(dirty.Empty() || dirty.Intersect(box.mask.StoredRect()) == dirty) << c.name;
            whole.mask.TakeDirtySpans(whole.frame.data(), kWidth * 4);
            box.mask.TakeDirtySpans(box.frame.data(), kWidth * 4);
            if (stroke == 3) ExpectSame(whole, box, c.name, "after erasing");
        }
        ExpectSame(whole, box, c.name, "after restoring");

        // A failed stroke is undone by a reset, in either mode.
        for (MaskMode mode : {MaskMode::Erase, MaskMode::Restore}) {
            whole.mask.SetMode(mode);
            box.mask.SetMode(mode);
            wholeStrokes.Run(whole.mask, 4);
            boxStrokes.Run(box.mask, 4);
            whole.mask.Reset();
            box.mask.Reset();
            whole.mask.TakeDirtySpans(whole.frame.data(), kWidth * 4);
            box.mask.TakeDirtySpans(box.frame.data(), kWidth * 4);
            ExpectSame(whole, box, c.name, mode == MaskMode::Erase ? "after an erase reset" : "after a restore reset");
            EXPECT_EQ(box.mask.MaskAt(kWidth - 1, kHeight - 1), whole.mask.MaskAt(kWidth - 1, kHeight - 1));
        }
    }
}

TEST(MaskExtentTest, ChangedSpansRewriteOnlyTheAlphaOfWhatChanged) {
    Picture picture = erasetest::Opaque(kWidth, kHeight, PixelLayout::Argb8888);
    EraseMask mask;
    mask.SetBrushSize(10);
    mask.SetPicture(picture.View());
    std::vector<uint32_t> frame(static_cast<size_t>(kWidth) * kHeight);
    mask.CopyMaskedPixels(mask.Bounds(), frame.data(), kWidth * 4);
    EXPECT_EQ(mask.TakeDirtyRect(), mask.Bounds());
    // Every alpha byte marked: those the spans rewrite lose the mark. A diagonal line's dirty rectangle is far
    // larger than the spans that changed.
    const uint32_t kMark = 0x7Fu << 24;
    for (uint32_t& word : frame)
        word = (word & 0x00FFFFFFu) | kMark;
    mask.StampLine({10, 10}, {100, 80});
    const PixelRect dirty = mask.TakeDirtySpans(frame.data(), kWidth * 4);
    ASSERT_FALSE(dirty.Empty());
    std::vector<uint32_t> expected(frame.size());
    mask.CopyMaskedPixels(mask.Bounds(), expected.data(), kWidth * 4);
    int rewritten = 0, wrong = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const uint32_t got = frame[y * kWidth + x], want = expected[y * kWidth + x];
            wrong += (got & 0x00FFFFFFu) != (want & 0x00FFFFFFu);             // colour bytes kept
            wrong += mask.MaskAt(x, y) != EraseMask::kVisible && got != want; // every change copied
            const bool inDirty = x >= dirty.x && y >= dirty.y && x < dirty.x + dirty.w && y < dirty.y + dirty.h;
            if ((got & 0xFF000000u) != kMark) {
                ++rewritten;
                wrong += !inDirty || got != want;
            }
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(rewritten, 0);
    EXPECT_LT(rewritten, dirty.w * dirty.h / 2);
    // Taken: nothing is left to copy.
    EXPECT_TRUE(mask.TakeDirtySpans(frame.data(), kWidth * 4).Empty());
    EXPECT_TRUE(mask.DirtyRect().Empty());
}
