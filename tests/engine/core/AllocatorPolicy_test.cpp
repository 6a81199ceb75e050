// SDL's large blocks in mappings of their own: made, resized and freed like malloc's, and malloc's blocks still
// freed by malloc.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>

#include "engine/core/AllocatorPolicy.h"

namespace {

// Drives SDL's own allocation calls and watches how the engine serves them, through two counters:
// SdlLargeBlocks for large blocks in use and SdlBlocksReady for blocks prepared ahead. Both belong
// to the whole process, so a test that counts first reads a starting value and compares with that,
// not with a fixed number. The fixture switches the policy on before each test and skips the test
// where that is refused.
class SdlLargeBlocksTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!engine::UseLargePagesForSdlBlocks()) GTEST_SKIP() << "a sanitizer's allocator keeps every block";
    }
};

TEST_F(SdlLargeBlocksTest, AFrameSurfaceLivesInItsOwnMappingUntilFreed) {
    int before = engine::SdlLargeBlocks();
    // At 4 bytes a pixel this is 1080 * 1920 * 4 = 8294400 bytes, requested as one block, so the
    // count rises by exactly one.
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(engine::SdlLargeBlocks(), before + 1);
    auto* pixels = static_cast<uint32_t*>(frame->pixels);
    EXPECT_EQ(pixels[0], 0u);
    EXPECT_EQ(pixels[1080 * 1920 - 1], 0u);
    SDL_FillRect(frame, nullptr, 0xFF336699u);
    EXPECT_EQ(pixels[1080 * 1920 - 1], 0xFF336699u);
    SDL_FreeSurface(frame);
    EXPECT_EQ(engine::SdlLargeBlocks(), before);
}

TEST_F(SdlLargeBlocksTest, ResizingAcrossTheThresholdKeepsTheBytes) {
    int before = engine::SdlLargeBlocks();
    constexpr size_t kSmall = 1000, kLarge = size_t{5} << 20;
    auto* block = static_cast<unsigned char*>(SDL_malloc(kSmall));
    ASSERT_NE(block, nullptr);
    for (size_t i = 0; i < kSmall; ++i)
        block[i] = static_cast<unsigned char>(i * 7);
    // Small to large, large to larger, large back to small.
    for (size_t size : {kLarge, 2 * kLarge, kSmall}) {
        block = static_cast<unsigned char*>(SDL_realloc(block, size));
        ASSERT_NE(block, nullptr);
        // Only the 5 MiB and 10 MiB sizes count as large. Growing from one to the other must still
        // leave one block, so the old mapping may not linger after the move.
        EXPECT_EQ(engine::SdlLargeBlocks(), before + (size >= kLarge ? 1 : 0)) << size;
        for (size_t i = 0; i < kSmall; ++i)
            ASSERT_EQ(block[i], static_cast<unsigned char>(i * 7)) << "at " << i << " after resizing to " << size;
        if (size >= kLarge) block[size - 1] = 1; // the whole block is writable
    }
    SDL_free(block);
    EXPECT_EQ(engine::SdlLargeBlocks(), before);
}

TEST_F(SdlLargeBlocksTest, ZeroedLargeBlocksReadAsZeros) {
    auto* block = static_cast<unsigned char*>(SDL_calloc(5, size_t{1} << 20));
    ASSERT_NE(block, nullptr);
    unsigned char zeros[4096] = {};
    for (size_t at = 0; at < (size_t{5} << 20); at += sizeof zeros)
        ASSERT_EQ(std::memcmp(block + at, zeros, sizeof zeros), 0) << at;
    SDL_free(block);
    EXPECT_EQ(SDL_calloc(SIZE_MAX / 2, 4), nullptr); // the product overflows
}

// A block faulted in ahead goes to the first request of its size class, zeroed, and not to a larger one.
TEST_F(SdlLargeBlocksTest, ABlockFaultedInAheadGoesToARequestOfItsSizeClass) {
    const int ready = engine::SdlBlocksReady();
    constexpr size_t kBlock = size_t{6} << 20;
    engine::PrepareSdlBlocks(kBlock, 1);
    // The block may become ready only after PrepareSdlBlocks has returned, so this polls for up to
    // 400 * 5 ms = 2 s.
    for (int i = 0; i < 400 && engine::SdlBlocksReady() == ready; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(engine::SdlBlocksReady(), ready + 1);
    // Two pages above 6 MiB cannot fit in the prepared block, so the ready count must stay. The
    // request below, one page under 6 MiB, does fit and uses it up.
    void* larger = SDL_malloc(kBlock + 4096 * 2);
    EXPECT_EQ(engine::SdlBlocksReady(), ready + 1) << "too large for it";
    auto* block = static_cast<unsigned char*>(SDL_calloc(1, kBlock - 4096));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(engine::SdlBlocksReady(), ready);
    unsigned char zeros[4096] = {};
    for (size_t at = 0; at + sizeof zeros <= kBlock - 4096; at += sizeof zeros)
        ASSERT_EQ(std::memcmp(block + at, zeros, sizeof zeros), 0) << at;
    SDL_free(block);
    SDL_free(larger);
}

} // namespace
