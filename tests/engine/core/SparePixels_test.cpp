/*
 * Follows pixel buffers from one SparePixels owner to the next by comparing their addresses. An
 * owner that goes out of scope may leave its large buffer as a spare, and a later Reserve takes it
 * if the size suits. The spares are shared by all owners, so the fixture drops them around each
 * test. Letting go involves the release worker, so tests wait for it before they count or reuse
 * spares.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/ReleaseOffThread.h"
#include "engine/core/SparePixels.h"

using engine::SparePixels;

namespace {
constexpr size_t kLarge = SparePixels::kSpareBytes / sizeof(uint32_t) * 2; // two spare-sized blocks, in pixels

struct SparePixelsTest : testing::Test {
    void SetUp() override { SparePixels::DropSpares(); }
    void TearDown() override {
        SparePixels::DropSpares();
        engine::WaitForOffThreadReleases();
    }
};
} // namespace

TEST_F(SparePixelsTest, ALargeBufferLetGoIsTakenByTheNextThatFitsIt) {
    const uint32_t* first = nullptr;
    {
        SparePixels pixels;
        first = pixels.Reserve(kLarge);
        pixels.data()[kLarge - 1] = 7;
        EXPECT_EQ(pixels.Reserve(kLarge / 2), first) << "a buffer that fits is kept";
    }
    engine::WaitForOffThreadReleases();
    EXPECT_EQ(SparePixels::Spares(), 1);
    SparePixels next;
    EXPECT_EQ(next.Reserve(kLarge - 100), first);
    // The new owner gets the full capacity of the spare, not just the 100 pixels fewer it asked
    // for.
    EXPECT_EQ(next.capacity(), kLarge);
    next.data()[kLarge - 1] = 9; // every pixel of it may be written
    EXPECT_EQ(SparePixels::Spares(), 0);
}

TEST_F(SparePixelsTest, SparesAreTakenOnlyWhenTheyFitWithoutWastingMoreThanHalf) {
    struct Case {
        size_t spare, asked;
        bool taken;
    };
    // Half of the spare is the smallest request that may take it; one pixel less would waste more
    // than half, and one pixel more than the whole does not fit.
    const std::vector<Case> cases{
        {kLarge, kLarge, true},
        {kLarge, kLarge / 2, true},
        {kLarge, kLarge / 2 - 1, false},
        {kLarge, kLarge + 1, false},
    };
    for (const Case& c : cases) {
        SparePixels::DropSpares();
        const uint32_t* spare = nullptr;
        {
            SparePixels pixels;
            spare = pixels.Reserve(c.spare);
        }
        engine::WaitForOffThreadReleases();
        SparePixels taker;
        EXPECT_EQ(taker.Reserve(c.asked) == spare, c.taken) << c.spare << " for " << c.asked;
        EXPECT_GE(taker.capacity(), c.asked);
    }
}

TEST_F(SparePixelsTest, SmallBuffersAreFreedAndAtMostTheNewestSparesKept) {
    {
        SparePixels small;
        small.Reserve(16);
    }
    EXPECT_EQ(SparePixels::Spares(), 0);
    // Two buffers more than the limit are let go together, so the count below shows that the
    // surplus is not kept.
    std::vector<SparePixels> many(SparePixels::kMaxSpares + 2);
    for (SparePixels& p : many)
        p.Reserve(kLarge);
    many.clear();
    engine::WaitForOffThreadReleases();
    EXPECT_EQ(SparePixels::Spares(), SparePixels::kMaxSpares);
    // Moving hands the buffer over; the moved-from owner lets nothing go.
    SparePixels owner;
    const uint32_t* held = owner.Reserve(kLarge);
    SparePixels moved = std::move(owner);
    EXPECT_EQ(moved.data(), held);
    EXPECT_EQ(owner.data(), nullptr);
}
