// Copies blended in place match SDL's software renderer byte for byte, with every kernel, mode, cut and stretch.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "engine/render/DrawTarget.h"
#include "engine/render/PixelBlend.h"
#include "engine/render/Sprite.h"

using namespace engine;

namespace {

constexpr int kSize = 256;

// Every alpha (one per row) with every colour byte (one per column) in red, its inverse in green, a mix in blue.
std::vector<uint32_t> EveryAlpha() {
    std::vector<uint32_t> pixels(kSize * kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            pixels[y * kSize + x] = (uint32_t(y) << 24) | (uint32_t(x) << 16) | (uint32_t(255 - x) << 8) |
                                    uint32_t((x * 7 + y * 13) & 0xFF);
    return pixels;
}

std::vector<uint32_t> Random(int pCount, uint32_t pSeed) {
    std::mt19937 random(pSeed);
    std::vector<uint32_t> pixels(pCount);
    for (uint32_t& p : pixels)
        p = random();
    return pixels;
}

// Destinations: every colour byte under every alpha, transposed against the source, or random.
std::vector<uint32_t> Destination(int pKind) {
    if (pKind == 1) return Random(kSize * kSize, 7);
    std::vector<uint32_t> pixels(kSize * kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            pixels[y * kSize + x] =
                (uint32_t(x) << 24) | (uint32_t(y) << 16) | (uint32_t((x + y) & 0xFF) << 8) | uint32_t(255 - y);
    return pixels;
}

SDL_Surface* SurfaceOf(const std::vector<uint32_t>& pPixels) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < kSize; ++y)
        std::memcpy(static_cast<uint8_t*>(s->pixels) + y * s->pitch, pPixels.data() + y * kSize, kSize * 4);
    return s;
}

int RowsDiffering(const SDL_Surface* pA, const SDL_Surface* pB) {
    int differing = 0;
    for (int y = 0; y < pA->h; ++y)
        differing += std::memcmp(static_cast<const uint8_t*>(pA->pixels) + y * pA->pitch,
                                 static_cast<const uint8_t*>(pB->pixels) + y * pB->pitch, pA->w * 4) != 0;
    return differing;
}

// One copy of pSource (kSize x kSize pixels) drawn by SDL and by BlitUnscaled over the same destination; returns
// the rows that differ.
int CompareWithSdl(const std::vector<uint32_t>& pSource, const std::vector<uint32_t>& pDest, const BlitMode& pMode,
                   PixelRect pFrom, int pX, int pY, std::optional<PixelRect> pClip) {
    SDL_Surface* expected = SurfaceOf(pDest);
    SDL_Surface* actual = SurfaceOf(pDest);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(expected);
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kSize, kSize);
    SDL_UpdateTexture(texture, nullptr, pSource.data(), kSize * 4);
    SDL_SetTextureBlendMode(texture, pMode.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(texture, pMode.red, pMode.green, pMode.blue);
    SDL_SetTextureAlphaMod(texture, pMode.alpha);
    if (pClip) {
        SDL_Rect clip{pClip->x, pClip->y, pClip->w, pClip->h};
        SDL_RenderSetClipRect(renderer, &clip);
    }
    SDL_Rect from{pFrom.x, pFrom.y, pFrom.w, pFrom.h}, to{pX, pY, pFrom.w, pFrom.h};
    SDL_RenderCopy(renderer, texture, &from, &to);
    SDL_RenderFlush(renderer);
    PixelRect cut = pClip ? pClip->Intersect({0, 0, kSize, kSize}) : PixelRect{0, 0, kSize, kSize};
    BlitUnscaled(actual, cut, pSource.data(), kSize * 4, pFrom, pX, pY, pMode);
    const int differing = RowsDiffering(expected, actual);
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(expected);
    SDL_FreeSurface(actual);
    return differing;
}

const char* KernelName(BlendKernels pKernels) {
    return pKernels == BlendKernels::Avx2 ? "avx2" : pKernels == BlendKernels::Sse2 ? "sse2" : "scalar";
}

// Each kernel the processor has, set for the duration of a test.
struct EachKernel {
    BlendKernels saved = CurrentBlendKernels();
    ~EachKernel() { SetBlendKernels(saved); }
    std::vector<BlendKernels> All() const {
        std::vector<BlendKernels> all;
        for (BlendKernels k : {BlendKernels::Scalar, BlendKernels::Sse2, BlendKernels::Avx2}) {
            SetBlendKernels(k);
            if (CurrentBlendKernels() == k) all.push_back(k);
        }
        return all;
    }
};

const BlitMode kModes[] = {
    {255, 255, 255, 255, true},  // plain blend
    {255, 255, 255, 128, true},  // alpha modulation
    {200, 100, 50, 255, true},   // colour modulation
    {0, 255, 1, 254, true},      // both, extreme factors
    {255, 255, 255, 1, true},    //
    {255, 255, 255, 255, false}, // opaque copy
    {200, 100, 50, 255, false},  // tinted opaque copy
    {255, 255, 255, 77, false},  // replaced with modulated alpha
};

std::string Describe(const BlitMode& pMode) {
    return std::to_string(pMode.red) + "," + std::to_string(pMode.green) + "," + std::to_string(pMode.blue) +
           " alpha " + std::to_string(pMode.alpha) + (pMode.blend ? " blended" : " replacing");
}

} // namespace

TEST(PixelBlendTest, EveryKernelAndModeMatchesSdlForEveryAlphaOverVariedDestinations) {
    EachKernel kernels;
    const std::vector<uint32_t> everyAlpha = EveryAlpha(), random = Random(kSize * kSize, 3);
    for (BlendKernels k : kernels.All()) {
        SetBlendKernels(k);
        for (const BlitMode& mode : kModes)
            for (int dest : {0, 1})
                for (const auto* source : {&everyAlpha, &random})
                    EXPECT_EQ(CompareWithSdl(*source, Destination(dest), mode, {0, 0, kSize, kSize}, 0, 0, {}), 0)
                        << KernelName(k) << " " << Describe(mode) << " destination " << dest
                        << (source == &random ? " random source" : " every alpha");
    }
}

TEST(PixelBlendTest, CutsAtOddOffsetsWidthsAndClipEdgesAsSdlDoes) {
    const struct {
        PixelRect from;
        int x, y;
        std::optional<PixelRect> clip;
    } cases[] = {
        {{3, 5, 251, 7}, 1, 2, {}},                  // odd width: every kernel's tail
        {{0, 0, 1, 256}, 17, 0, {}},                 // one column
        {{10, 20, 9, 17}, 250, 3, {}},               // off the right edge
        {{0, 0, 256, 256}, -7, -3, {}},              // off the top-left
        {{0, 0, 256, 256}, 0, 0, {{5, 9, 13, 200}}}, // clip inside
        {{1, 1, 200, 200}, 30, 40, {{31, 0, 7, 256}}},
        {{0, 0, 256, 256}, 0, 0, {{250, 250, 30, 30}}}, // clip past the frame
        {{0, 0, 64, 64}, 100, 100, {{0, 0, 50, 50}}},   // wholly clipped away
    };
    EachKernel kernels;
    const std::vector<uint32_t> source = EveryAlpha();
    for (BlendKernels k : kernels.All()) {
        SetBlendKernels(k);
        for (const auto& c : cases)
            for (const BlitMode& mode : {kModes[0], kModes[3], kModes[6]})
                EXPECT_EQ(CompareWithSdl(source, Destination(1), mode, c.from, c.x, c.y, c.clip), 0)
                    << KernelName(k) << " " << Describe(mode) << " from " << c.from.x << "," << c.from.y << " "
                    << c.from.w << "x" << c.from.h << " at " << c.x << "," << c.y;
    }
}

namespace {
// A picture with empty, opaque and translucent 64-pixel tiles (so that it is copied by tile runs) beside the same
// drawn through SDL.
std::shared_ptr<Sprite> TiledPicture(int pWidth, int pHeight) {
    std::vector<uint32_t> pixels = Random(pWidth * pHeight, 11);
    for (int y = 0; y < pHeight; ++y)
        for (int x = 0; x < pWidth; ++x) {
            uint32_t& p = pixels[y * pWidth + x];
            const int tile = (x / 64 + y / 64) % 3;
            if (tile == 0) p = 0;
            if (tile == 1) p |= 0xFF000000u;
        }
    return Sprite::FromPixels(pWidth, pHeight, pixels.data(), "tiles");
}
} // namespace

TEST(PixelBlendTest, DrawQuadsInPlaceMatchSdlThroughTheTargetUnscaledAndStretched) {
    constexpr int kWidth = 300, kHeight = 260;
    const std::vector<uint32_t> start = Random(kWidth * kHeight, 5);
    // pSize: drawn size in pixels (none: the region's own size).
    auto draw = [&](bool pShortcuts, const std::shared_ptr<Sprite>& pPicture, Color pColor,
                    std::optional<PixelRect> pClip, UvRect pUv, Vec2 pAt, std::optional<Vec2> pSize) {
        SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        for (int y = 0; y < kHeight; ++y)
            std::memcpy(static_cast<uint8_t*>(frame->pixels) + y * frame->pitch, start.data() + y * kWidth, kWidth * 4);
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(frame);
        {
            DrawTarget target(renderer, BeginRenderDevice(), kWidth, kHeight);
            target.SetFramePixels(frame);
            DrawTarget::SetDrawShortcuts(pShortcuts);
            target.SetClip(pClip);
            TextureView view = pPicture->Texture(target, 1);
            const float w = pSize ? pSize->x : (pUv.u1 - pUv.u0) * view.width;
            const float h = pSize ? pSize->y : (pUv.v1 - pUv.v0) * view.height;
            // Twice: a stretched copy is kept from its second drawing on.
            for (int i = 0; i < 2; ++i)
                target.DrawQuad({{{pAt.x, pAt.y + h}, {pAt.x, pAt.y}, {pAt.x + w, pAt.y}, {pAt.x + w, pAt.y + h}}},
                                view, pUv, pColor);
            SDL_RenderFlush(renderer);
            DrawTarget::SetDrawShortcuts(true);
            EndRenderDevice(target.DeviceId());
        }
        SDL_DestroyRenderer(renderer);
        return frame;
    };
    const std::shared_ptr<Sprite> tiled = TiledPicture(256, 192);
    const std::shared_ptr<Sprite> opaque =
        Sprite::FromPixels(37, 23, std::vector<uint32_t>(37 * 23, 0xFF336699u).data());
    const struct {
        const std::shared_ptr<Sprite>* picture;
        Color color;
        std::optional<PixelRect> clip;
        UvRect uv;
        Vec2 at;
        std::optional<Vec2> size;
    } cases[] = {
        {&tiled, Color::White(), {}, {}, {3, 7}},
        {&tiled, {1, 1, 1, 0.5f}, {}, {}, {-11, 90}},
        {&tiled, {0.8f, 0.4f, 0.2f, 1}, {{20, 30, 101, 77}}, {}, {5, 5}},
        {&tiled, Color::White(), {}, {0.25f, 0.25f, 0.75f, 0.75f}, {60, 60}}, // part of the picture
        {&opaque, Color::White(), {}, {}, {290, 250}},                        // opaque, cut by the frame
        {&opaque, {0.3f, 0.6f, 0.9f, 1}, {}, {}, {1, 1}},
        {&opaque, {1, 1, 1, 0.25f}, {{0, 0, 20, 20}}, {}, {9, 9}},
        // Scaled: stretched as SDL stretches, up and down, odd sizes, every mode; cut by a clip (left to SDL).
        {&tiled, Color::White(), {}, {}, {4, 6}, Vec2{291, 253}},
        {&tiled, {1, 1, 1, 0.6f}, {}, {0.1f, 0.2f, 0.7f, 0.9f}, {20, 2}, Vec2{47, 201}},
        {&tiled, {0.8f, 0.4f, 0.2f, 1}, {}, {}, {0, 0}, Vec2{13, 9}},
        {&opaque, Color::White(), {}, {}, {3, 3}, Vec2{111, 70}},
        {&opaque, {0.5f, 0.9f, 0.1f, 1}, {}, {}, {3, 3}, Vec2{12, 5}},
        {&tiled, Color::White(), {{10, 10, 100, 100}}, {}, {4, 6}, Vec2{291, 253}},
        {&tiled, Color::White(), {}, {}, {200, 200}, Vec2{291, 253}}, // off the frame
    };
    for (const auto& c : cases) {
        SDL_Surface* expected = draw(false, *c.picture, c.color, c.clip, c.uv, c.at, c.size);
        SDL_Surface* actual = draw(true, *c.picture, c.color, c.clip, c.uv, c.at, c.size);
        EXPECT_EQ(RowsDiffering(expected, actual), 0)
            << "picture at " << c.at.x << "," << c.at.y << (c.size ? " scaled" : "");
        SDL_FreeSurface(expected);
        SDL_FreeSurface(actual);
    }
}

TEST(PixelBlendTest, StretchedCopiesAreKeptFromTheirSecondFrameWhileDrawnAndBoundedInBytes) {
    const std::vector<uint32_t> source = EveryAlpha();
    StretchedCopies copies;
    auto get = [&](uint64_t pRevision, PixelRect pFrom, int pWidth, int pHeight, uint64_t pFrame) {
        return copies.Get(source.data(), kSize * 4, pRevision, pFrom, pWidth, pHeight, pFrame);
    };
    // Asked for once it is left to SDL; asked for again in the next frame it is kept.
    EXPECT_EQ(get(1, {0, 0, 100, 100}, 300, 200, 1), nullptr);
    const uint32_t* first = get(1, {0, 0, 100, 100}, 300, 200, 2);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(get(1, {0, 0, 100, 100}, 300, 200, 3), first);
    EXPECT_EQ(copies.Bytes(), 300u * 200u * 4u);
    // Another revision, region or size is another copy; one not asked for again in the next frame never is one.
    EXPECT_EQ(get(2, {0, 0, 100, 100}, 300, 200, 3), nullptr);
    EXPECT_NE(get(2, {0, 0, 100, 100}, 300, 200, 4), nullptr);
    EXPECT_EQ(get(1, {1, 0, 100, 100}, 300, 200, 4), nullptr);
    EXPECT_EQ(get(1, {1, 0, 100, 100}, 300, 200, 6), nullptr);
    EXPECT_EQ(copies.Bytes(), 2u * 300u * 200u * 4u);
    // Copies not drawn for a while go when another is made.
    EXPECT_EQ(get(1, {0, 0, 100, 100}, 300, 200, 4 + StretchedCopies::kIdleFrames), first);
    get(3, {0, 0, 10, 10}, 10, 10, 5 + StretchedCopies::kIdleFrames);
    get(3, {0, 0, 10, 10}, 10, 10, 5 + StretchedCopies::kIdleFrames);
    EXPECT_EQ(copies.Bytes(), 300u * 200u * 4u + 10u * 10u * 4u);
    // A picture SDL has no texture of is stretched at first sight too, as SDL stretches it, into the copy kept when
    // it is asked for again in the next frame.
    const std::vector<uint32_t> stretched(first, first + 300 * 200);
    auto getFirstSight = [&](uint64_t pFrame) {
        return copies.Get(source.data(), kSize * 4, 5, {0, 0, 100, 100}, 300, 200, pFrame, true);
    };
    const uint32_t* firstSight = getFirstSight(6);
    ASSERT_NE(firstSight, nullptr);
    EXPECT_TRUE(std::equal(stretched.begin(), stretched.end(), firstSight));
    EXPECT_EQ(getFirstSight(7), firstSight);
    EXPECT_EQ(getFirstSight(8), firstSight);
    EXPECT_TRUE(std::equal(stretched.begin(), stretched.end(), firstSight));
    // Other first sights in between (labels popping in with it) leave it to be kept.
    const uint32_t* big = copies.Get(source.data(), kSize * 4, 6, {0, 0, 100, 100}, 300, 200, 9, true);
    for (int w : {20, 21, 22})
        ASSERT_NE(copies.Get(source.data(), kSize * 4, 6, {0, 0, 10, 10}, w, 10, 9, true), nullptr);
    EXPECT_EQ(copies.Get(source.data(), kSize * 4, 6, {0, 0, 100, 100}, 300, 200, 10, true), big);
    // Sizes each kept never hold more than the bound.
    for (int i = 0; i < 8; ++i) {
        get(1, {0, 0, 256, 256}, 1000 + i, 1000, 100);
        EXPECT_NE(get(1, {0, 0, 256, 256}, 1000 + i, 1000, 100), nullptr);
        EXPECT_LE(copies.Bytes(), StretchedCopies::kMaxBytes);
    }
}

// Our banded linear stretch gives SDL's own stretch value for value: up and down, one axis or both, odd sizes, a
// region of a wider picture, and any band of rows on its own.
TEST(PixelBlendTest, TheBandedLinearStretchMatchesSdlsStretch) {
    std::mt19937 random(7);
    constexpr int kWidth = 150, kHeight = 90;
    std::vector<uint32_t> source(kWidth * kHeight);
    for (uint32_t& pixel : source)
        pixel = random();
    SDL_Surface* from =
        SDL_CreateRGBSurfaceWithFormatFrom(source.data(), kWidth, kHeight, 32, kWidth * 4, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(from, nullptr);
    struct Case {
        PixelRect region;
        int width, height;
    };
    const std::vector<Case> cases{
        {{0, 0, 150, 90}, 150, 81}, {{0, 0, 150, 90}, 301, 179}, {{0, 0, 150, 90}, 37, 90},
        {{0, 0, 150, 90}, 149, 91}, {{12, 7, 97, 55}, 200, 55},  {{12, 7, 97, 55}, 3, 2},
        {{0, 0, 2, 1}, 9, 5},       {{140, 80, 10, 10}, 1, 1},   {{0, 0, 150, 90}, 1000, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.region.w << "x" << c.region.h << " -> " << c.width << "x" << c.height);
        std::vector<uint32_t> bySdl(static_cast<size_t>(c.width) * c.height), ours(bySdl.size(), 0xDEADBEEF);
        SDL_Surface* to = SDL_CreateRGBSurfaceWithFormatFrom(bySdl.data(), c.width, c.height, 32, c.width * 4,
                                                             SDL_PIXELFORMAT_ARGB8888);
        SDL_Rect region{c.region.x, c.region.y, c.region.w, c.region.h};
        ASSERT_EQ(SDL_SoftStretchLinear(from, &region, to, nullptr), 0);
        SDL_FreeSurface(to);
        const uint32_t* origin = source.data() + c.region.y * kWidth + c.region.x;
        // In three bands, the middle one first.
        const int a = c.height / 3, b = 2 * c.height / 3;
        StretchLinearRows(origin, kWidth * 4, c.region.w, c.region.h, ours.data(), c.width, c.height, a, b);
        StretchLinearRows(origin, kWidth * 4, c.region.w, c.region.h, ours.data(), c.width, c.height, 0, a);
        StretchLinearRows(origin, kWidth * 4, c.region.w, c.region.h, ours.data(), c.width, c.height, b, c.height);
        EXPECT_TRUE(ours == bySdl);
    }
    SDL_FreeSurface(from);
}
