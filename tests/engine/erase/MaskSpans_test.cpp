// Mask span kernels against plain reference loops, over every length around the vector width and at odd
// offsets, so both the vector body and the scalar tail are checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "engine/erase/MaskSpans.h"

using namespace engine;

namespace {

// Supplies the kernels' inputs: each test fills buffers from a generator with a fixed seed, works
// out the answer with a scalar loop and demands exact equality, so a failure repeats on every run.
// The generator is passed by reference so that successive buffers differ, which also means that
// adding or reordering calls changes all later data. pMax is inclusive; 1 gives the 0 or 1 flags
// used for counted pixels.
std::vector<uint8_t> RandomBytes(std::mt19937& pRandom, int pCount, int pMax = 255) {
    // The distribution draws int because the standard does not allow a byte type here; the values
    // are narrowed when stored.
    std::uniform_int_distribution<int> byte(0, pMax);
    std::vector<uint8_t> bytes(pCount);
    for (auto& b : bytes)
        b = static_cast<uint8_t>(byte(pRandom));
    return bytes;
}

// Mask values clustered at the ends and around the threshold, where the comparisons can go wrong.
std::vector<uint8_t> EdgyBytes(std::mt19937& pRandom, int pCount) {
    const uint8_t values[] = {0, 1, 126, 127, 128, 129, 254, 255};
    // The range 0 to 7 indexes the eight values above, so the two have to change together.
    std::uniform_int_distribution<int> pick(0, 7);
    std::vector<uint8_t> bytes(pCount);
    for (auto& b : bytes)
        b = values[pick(pRandom)];
    return bytes;
}

} // namespace

TEST(MaskSpansTest, BlendsAndChangeSearchMatchPlainLoops) {
    std::mt19937 random(3);
    for (int count = 0; count <= 70; ++count) {
        for (int offset : {0, 1, 7}) {
            SCOPED_TRACE("count " + std::to_string(count) + " offset " + std::to_string(offset));
            // Each buffer has offset extra bytes in front of the span, which shifts the start off
            // alignment and leaves bytes the kernels must not touch.
            auto mask = RandomBytes(random, count + offset), strength = RandomBytes(random, count + offset);
            auto erased = mask, restored = mask;
            maskspans::EraseSpan(erased.data() + offset, strength.data() + offset, count);
            maskspans::RestoreSpan(restored.data() + offset, strength.data() + offset, count);
            for (int i = 0; i < count + offset; ++i) {
                bool inside = i >= offset;
                // Erasing caps the mask at 255 - strength and restoring raises it to at least
                // strength. With mask 200 and strength 100, erasing gives min(200, 155) = 155 and
                // restoring keeps 200. Strength 0 changes nothing either way. Bytes before the
                // offset must keep their old value.
                ASSERT_EQ(erased[i], inside ? std::min<int>(mask[i], 255 - strength[i]) : mask[i]) << i;
                ASSERT_EQ(restored[i], inside ? std::max(mask[i], strength[i]) : mask[i]) << i;
            }

            // Equal spans, and one or two differing bytes anywhere.
            auto a = RandomBytes(random, count + offset);
            auto b = a;
            EXPECT_EQ(maskspans::FirstDifference(a.data() + offset, b.data() + offset, count), -1);
            EXPECT_EQ(maskspans::LastDifference(a.data() + offset, b.data() + offset, count), -1);
            // An empty span has no position to alter, and the distribution below would get the
            // invalid range 0 to -1.
            if (count == 0) continue;
            std::uniform_int_distribution<int> at(0, count - 1);
            int first = at(random), last = at(random);
            if (first > last) std::swap(first, last);
            // The two flips use different bits because first and last may be the same byte:
            // flipping one bit twice would restore it, while 0x10 and 0x01 together still leave a
            // difference.
            b[offset + first] ^= 0x10;
            b[offset + last] ^= 0x01;
            EXPECT_EQ(maskspans::FirstDifference(a.data() + offset, b.data() + offset, count), first);
            EXPECT_EQ(maskspans::LastDifference(a.data() + offset, b.data() + offset, count), last);
        }
    }
}

// Several stamps over one mask row, some clipped at its ends, against one plain loop per stamp: the blended row,
// the changed columns, and the row as it was over them. Narrow rows take the span-by-span path.
TEST(MaskSpansTest, StampRowsBlendAndFindTheirChangeAsPlainLoops) {
    std::mt19937 random(11);
    constexpr int kPad = maskspans::kStampPadding;
    for (int width : {1, 20, 31, 32, 33, 64, 100, 250, 1080}) {
        for (int trial = 0; trial < 60; ++trial) {
            // The choices made from trial have periods 2, 4 and 3, so their combinations repeat
            // every 12 trials and 60 trials run each one five times with fresh random data.
            const bool erase = trial % 2 == 0;
            SCOPED_TRACE("width " + std::to_string(width) + " trial " + std::to_string(trial));
            const int brushWidth = std::uniform_int_distribution<int>(1, 150)(random);
            // The brush row with its zero padding; every other trial leaves zeros inside it too.
            std::vector<uint8_t> padded(brushWidth + 2 * kPad, 0);
            // The period of 4 gives both erasing and restoring trials each kind of brush row; a
            // period of 2 would tie the kind to the mode.
            auto strength = trial % 4 < 2 ? RandomBytes(random, brushWidth) : EdgyBytes(random, brushWidth);
            std::copy(strength.begin(), strength.end(), padded.begin() + kPad);
            const int stampCount = std::uniform_int_distribution<int>(1, 8)(random);
            std::vector<maskspans::StampRow> rows;
            // Starting from an empty, inverted range lets the first stamp set both ends. The
            // result spans all stamps and may include gaps between them.
            int from = width, to = 0;
            for (int i = 0; i < stampCount; ++i) {
                // The limits keep at least one column on the row. For width 20 and brush 50,
                // origin -49 covers only column 0 and origin 19 only column 19.
                const int origin = std::uniform_int_distribution<int>(-brushWidth + 1, width - 1)(random);
                const int begin = std::max(origin, 0), end = std::min(origin + brushWidth, width);
                // The strength pointer skips the padding to brush column 0, and origin stays
                // unclipped, so row column c reads strength[c - origin]: with origin -49, column 0
                // reads brush column 49. The rows point into padded, which has to stay alive and
                // unresized until the blend is done.
                rows.push_back({padded.data() + kPad, origin, begin, end});
                from = std::min(from, begin);
                to = std::max(to, end);
            }
            // Mostly a mask the stamps cannot change everywhere, so the change search has edges to find.
            auto mask = trial % 3 == 0 ? std::vector<uint8_t>(width, erase ? 0 : 255) : EdgyBytes(random, width);
            // Fixing the left half pushes the first change into the right half, away from where
            // the stamps begin. At width 1 the half is empty and nothing is filled.
            if (trial % 3 == 1) std::fill(mask.begin(), mask.begin() + width / 2, erase ? 0 : 255);
            auto expected = mask;
            for (const auto& row : rows)
                for (int c = row.begin; c < row.end; ++c) {
                    const uint8_t s = row.strength[c - row.origin];
                    // Stamps are applied one after another to the same row, but min and max give
                    // the same result in any order, so the kernel may combine them as it likes.
                    expected[c] = erase ? std::min<uint8_t>(expected[c], 255 - s) : std::max(expected[c], s);
                }
            // Both stay -1 when no column changes, which is also what the kernel has to report.
            int first = -1, last = -1;
            for (int c = 0; c < width; ++c)
                if (expected[c] != mask[c]) {
                    if (first < 0) first = c;
                    last = c;
                }
            auto blended = mask;
            std::vector<uint8_t> before(width, 0xAA);
            // A start value that is not -1 shows that the kernel writes the last column even when
            // nothing changed.
            int gotLast = 7;
            const int gotFirst = maskspans::BlendStampRows(blended.data(), before.data(), width, rows.data(),
                                                           stampCount, brushWidth, from, to, erase, gotLast);
            ASSERT_EQ(blended, expected);
            ASSERT_EQ(gotFirst, first);
            ASSERT_EQ(gotLast, last);
            // The saved row is compared only between the first and last change; outside that range
            // its content is left open. With no change first is -1, and the c >= 0 test skips the
            // loop.
            for (int c = first; c >= 0 && c <= last; ++c)
                ASSERT_EQ(before[c], mask[c]) << c;
        }
    }
}

TEST(MaskSpansTest, ErasedCountsMatchPlainLoopsAtEveryThreshold) {
    std::mt19937 random(5);
    for (int count : {0, 1, 15, 16, 17, 31, 33, 47, 48, 50, 64, 79, 100}) {
        for (int threshold : {0, 1, 128, 255}) {
            SCOPED_TRACE("count " + std::to_string(count) + " threshold " + std::to_string(threshold));
            auto before = EdgyBytes(random, count), after = EdgyBytes(random, count);
            auto counted = RandomBytes(random, count, 1);
            int delta = 0, erased = 0;
            for (int i = 0; i < count; ++i) {
                // A pixel adds 1 when it falls below the threshold and subtracts 1 when it rises
                // back to it. At threshold 128, going from 254 to 127 gives +1, from 127 to 128
                // gives -1, and from 1 to 126 gives 0. Uncounted pixels contribute 0. Threshold 0
                // makes every result 0, since no byte is below it.
                delta += counted[i] * ((after[i] < threshold) - (before[i] < threshold));
                erased += counted[i] * (after[i] < threshold);
            }
            auto t = static_cast<uint8_t>(threshold);
            EXPECT_EQ(maskspans::ErasedDelta(before.data(), after.data(), counted.data(), count, t), delta);
            EXPECT_EQ(maskspans::CountErased(after.data(), counted.data(), count, t), erased);
            // Counted by picture alpha instead: the pixels whose alpha reaches the least counted one.
            auto alpha = EdgyBytes(random, count);
            // The extremes matter: 0 counts every pixel, while 256 is above any byte and counts
            // none, so the limit must not be narrowed to 8 bits, where it would wrap to 0 and
            // count them all.
            for (int least : {0, 1, 85, 255, 256}) {
                int alphaDelta = 0;
                for (int i = 0; i < count; ++i)
                    alphaDelta += (alpha[i] >= least) * ((after[i] < threshold) - (before[i] < threshold));
                EXPECT_EQ(maskspans::ErasedDeltaWhereAlpha(before.data(), after.data(), alpha.data(), least, count, t),
                          alphaDelta)
                    << "least " << least;
                int alphaErased = 0;
                for (int i = 0; i < count; ++i)
                    alphaErased += alpha[i] >= least && after[i] < threshold;
                EXPECT_EQ(maskspans::CountErasedWhereAlpha(after.data(), alpha.data(), least, count, t), alphaErased)
                    << "least " << least;
            }
        }
    }
}

TEST(MaskSpansTest, MaskedCopyScalesOnlyTheAlphaByteWithExactRounding) {
    std::mt19937 random(9);
    // The shift says where alpha sits in the word: the lowest byte for 0, the highest for 24.
    for (int shift : {0, 24}) {
        for (int count : {0, 1, 3, 4, 5, 7, 8, 9, 12, 15, 16, 17, 37}) {
            SCOPED_TRACE("shift " + std::to_string(shift) + " count " + std::to_string(count));
            std::vector<uint32_t> picture(count);
            for (auto& word : picture)
                word = static_cast<uint32_t>(random());
            auto mask = EdgyBytes(random, count);
            std::vector<uint8_t> out(count * 4 + 1, 0xAB); // written one byte off alignment
            maskspans::MaskedCopy(picture.data(), mask.data(), out.data() + 1, count, shift);
            // The byte in front of the output must survive, so a write starting too early is
            // caught.
            EXPECT_EQ(out[0], 0xAB);
            for (int i = 0; i < count; ++i) {
                uint32_t word;
                // The words lie one byte off alignment, so they are copied out instead of being
                // read through a uint32_t pointer, which would be undefined.
                std::memcpy(&word, out.data() + 1 + i * 4, 4);
                uint32_t alpha = (picture[i] >> shift) & 0xFF;
                // Adding 127 before dividing rounds to nearest. Alpha 100 with mask 254 gives
                // 25400 / 255, about 99.6, which becomes 100 where plain truncation would give 99.
                // Mask 255 leaves alpha as it is, and the other three bytes pass through.
                uint32_t expected = (picture[i] & ~(0xFFu << shift)) | ((alpha * mask[i] + 127) / 255) << shift;
                ASSERT_EQ(word, expected) << i;
            }
        }
    }
    // Every alpha and mask pair rounds like (a * m + 127) / 255.
    std::vector<uint32_t> picture(256 * 256);
    std::vector<uint8_t> mask(256 * 256);
    for (int a = 0; a < 256; ++a)
        for (int m = 0; m < 256; ++m) {
            // The index encodes the pair, alpha in the row and mask in the column, so all 65536
            // combinations go through in one call and a mismatch names its operands.
            picture[a * 256 + m] = static_cast<uint32_t>(a) << 24;
            mask[a * 256 + m] = static_cast<uint8_t>(m);
        }
    std::vector<uint32_t> out(picture.size());
    maskspans::MaskedCopy(picture.data(), mask.data(), out.data(), static_cast<int>(picture.size()), 24);
    for (int a = 0; a < 256; ++a)
        for (int m = 0; m < 256; ++m)
            ASSERT_EQ(out[a * 256 + m] >> 24, static_cast<uint32_t>((a * m + 127) / 255)) << a << "*" << m;
}

// MaskedAlpha gets only the picture's alpha bytes and rewrites that one byte in words already
// holding the right colours, so the outcome has to match a full MaskedCopy byte for byte.
TEST(MaskSpansTest, MaskedAlphaOverThePictureGivesTheMaskedCopy) {
    std::mt19937 random(4);
    for (int shift : {0, 24}) {
        for (int count : {0, 1, 7, 8, 9, 16, 23, 37}) {
            SCOPED_TRACE("shift " + std::to_string(shift) + " count " + std::to_string(count));
            std::vector<uint32_t> picture(count);
            for (auto& word : picture)
                word = static_cast<uint32_t>(random());
            std::vector<uint8_t> alpha(count);
            for (int i = 0; i < count; ++i)
                alpha[i] = static_cast<uint8_t>(picture[i] >> shift);
            auto mask = EdgyBytes(random, count);
            std::vector<uint8_t> copied(count * 4), updated(count * 4 + 1, 0xAB);
            maskspans::MaskedCopy(picture.data(), mask.data(), copied.data(), count, shift);
            // The words as they were (another alpha in them), one byte off alignment.
            for (int i = 0; i < count; ++i) {
                // XOR with a nonzero value guarantees that the old alpha differs from the
                // picture's. A kernel that skipped the write or scaled the alpha found in the
                // destination would then show up as a mismatch.
                uint32_t stale = picture[i] ^ (0x5Au << shift);
                std::memcpy(updated.data() + 1 + i * 4, &stale, 4);
            }
            maskspans::MaskedAlpha(alpha.data(), mask.data(), updated.data() + 1, count, shift);
            EXPECT_EQ(updated[0], 0xAB);
            // The comparison starts one byte in, past the guard byte, and covers exactly count * 4
            // bytes, colours included.
            EXPECT_TRUE(std::equal(copied.begin(), copied.end(), updated.begin() + 1));
        }
    }
}
