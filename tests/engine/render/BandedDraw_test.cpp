// Pixel work shared out in bands of rows over worker threads gives the frame one thread gives, bit for bit: turned
// pictures (sampled straight, kept, sampled ahead), unscaled copies, translucent fills and kept frames
// put back, over a frame of odd size under odd clips and damage; and turned pictures sampled eight pixels at a time
// give the four-pixel kernel's frame.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/WorkerPool.h"
#include "engine/render/DrawTarget.h"
#include "engine/render/PixelBlend.h"
#include "engine/render/Sprite.h"

using namespace engine;

namespace {

constexpr int kWidth = 781, kHeight = 677;

// A software renderer over an odd-sized ARGB frame whose pixels the draw target blends into.
struct OddFrame {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    DrawTarget target{renderer, BeginRenderDevice(), kWidth, kHeight};
    OddFrame() {
        target.SetFramePixels(surface);
        target.Clear(Color{0.2f, 0.4f, 0.6f, 1});
    }
    ~OddFrame() {
        EndRenderDevice(target.DeviceId());
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    OddFrame(const OddFrame&) = delete;
    OddFrame& operator=(const OddFrame&) = delete;
    std::vector<uint32_t> Pixels() const {
        SDL_RenderFlush(renderer);
        std::vector<uint32_t> out;
        for (int y = 0; y < kHeight; ++y) {
            const auto* row =
                reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch);
            out.insert(out.end(), row, row + kWidth);
        }
        return out;
    }
};

// Texels of every colour and alpha, with fully transparent and fully opaque stretches.
std::shared_ptr<Sprite> Mottled(int pWidth, int pHeight) {
    std::vector<uint32_t> texels;
    for (int y = 0; y < pHeight; ++y)
        for (int x = 0; x < pWidth; ++x) {
            const uint32_t alpha = x < pWidth / 5 ? 0 : x < 2 * pWidth / 5 ? 255 : (x * 7 + y * 13) & 0xFF;
            texels.push_back(alpha << 24 | static_cast<uint32_t>((x * 37 + y * 11) & 0xFFFFFF));
        }
    return Sprite::FromPixels(pWidth, pHeight, texels.data(), "mottled");
}

// Translucent texels only: copied whole, not by tile runs.
std::shared_ptr<Sprite> Veiled(int pWidth, int pHeight) {
    std::vector<uint32_t> texels;
    for (int y = 0; y < pHeight; ++y)
        for (int x = 0; x < pWidth; ++x)
            texels.push_back((1 + (x * 5 + y * 3) % 253u) << 24 | static_cast<uint32_t>((x * 91 + y * 7) & 0xFFFFFF));
    return Sprite::FromPixels(pWidth, pHeight, texels.data(), "veiled");
}

// A picture pWidth x pHeight turned by pAngle about the frame's middle.
Quad Turned(float pAngle, float pWidth, float pHeight) {
    const float c = std::cos(pAngle), s = std::sin(pAngle), w = pWidth / 2, h = pHeight / 2;
    auto corner = [&](float pX, float pY) {
        return Vec2{kWidth / 2.0f + c * pX - s * pY, kHeight / 2.0f + s * pX + c * pY};
    };
    return Quad{{corner(-w, h), corner(-w, -h), corner(w, -h), corner(w, h)}};
}

// The unscaled quad of a pWidth x pHeight picture with its top-left at (pX, pY).
Quad Unscaled(float pX, float pY, float pWidth, float pHeight) {
    return Quad{{{pX, pY + pHeight}, {pX, pY}, {pX + pWidth, pY}, {pX + pWidth, pY + pHeight}}};
}

// The frame a drawing gives with pThreads threads sharing the pixel work.
std::vector<uint32_t> DrawnWith(int pThreads, const std::function<void(OddFrame&)>& pDraw) {
    WorkerPool::SetThreadLimit(pThreads);
    OddFrame frame;
    pDraw(frame);
    std::vector<uint32_t> pixels = frame.Pixels();
    WorkerPool::SetThreadLimit(0);
    return pixels;
}

struct Scene {
    const char* name;
    std::function<void(OddFrame&)> draw;
};

// Drawings over the odd frame that take the banded paths.
struct Scenes {
    std::shared_ptr<Sprite> picture = Mottled(211, 157);
    std::shared_ptr<Sprite> tiled = Mottled(389, 640); // transparent, opaque and mixed tiles
    std::shared_ptr<Sprite> veiled = Veiled(701, 601);
    std::optional<PixelRect> oddClip = PixelRect{3, 5, 770, 601};
    Color tint{0.9f, 0.5f, 1, 0.7f};
    std::vector<Scene> all = {
        {"turned, sampled straight",
         [&](OddFrame& f) {
             f.target.SetClip(oddClip);
             f.target.DrawQuad(Turned(0.37f, 371, 283), picture->Texture(f.target, 1, false, true), {}, tint);
         }},
        {"turned, kept and drawn again",
         [&](OddFrame& f) {
             TurnedCopy copy;
             TextureView texture = picture->Texture(f.target, 1, false, true);
             texture.turned = &copy;
             f.target.DrawQuad(Turned(-0.81f, 389, 301), texture, {}, Color::White());
             f.target.SetClip(oddClip);
             f.target.DrawQuad(Turned(-0.81f, 389, 301), texture, {}, tint);
         }},
        {"turned, sampled ahead in uneven parts",
         [&](OddFrame& f) {
             TurnedCopy copy, ahead;
             TextureView texture = picture->Texture(f.target, 1, false, true);
             texture.turned = &copy;
             texture.ahead = &ahead;
             f.target.DrawQuad(Turned(1.1f, 350, 350), texture, {}, tint);
             f.target.SampleTurnedAhead(Turned(1.2f, 350, 350), texture, {}, tint, 3);
             f.target.SampleTurnedAhead(Turned(1.2f, 350, 350), texture, {}, tint, 7);
             f.target.DrawQuad(Turned(1.2f, 350, 350), texture, {}, tint);
         }},
        {"unscaled and tile-run copies, modulated and plain",
         [&](OddFrame& f) {
             f.target.SetClip(oddClip);
             f.target.DrawQuad(Unscaled(-17, 29, 389, 640), tiled->Texture(f.target, 1), {}, Color::White());
             f.target.DrawQuad(Unscaled(41, 301, 389, 640), tiled->Texture(f.target, 1), {}, tint);
             f.target.DrawQuad(Unscaled(7, 97, 701, 601), veiled->Texture(f.target, 1), {}, Color{1, 1, 1, 0.4f});
             f.target.DrawQuad(Unscaled(83, -41, 701, 601), veiled->Texture(f.target, 1), {}, Color::White());
         }},
        {"translucent fills",
         [&](OddFrame& f) {
             f.target.FillQuad(Unscaled(0, 0, kWidth, kHeight), Color{0, 0, 0, 0.37f});
             f.target.SetClip(oddClip);
             f.target.FillQuad(Unscaled(11, 13, 757, 599), Color{0.8f, 0.1f, 0.3f, 0.6f});
         }},
        {"a kept frame put back and drawn over inside damage",
         [&](OddFrame& f) {
             f.target.DrawQuad(Unscaled(-17, 29, 389, 640), tiled->Texture(f.target, 1), {}, tint);
             std::vector<uint32_t> kept(static_cast<size_t>(kWidth) * kHeight);
             f.target.CopyFrameOut(kept.data());
             f.target.Clear(Color::Black());
             const PixelRect damage[] = {{0, 1, 779, 674}};
             f.target.SetDamage(damage);
             f.target.CopyFrameIn(kept.data());
             TurnedCopy copy;
             TextureView texture = picture->Texture(f.target, 1, false, true);
             texture.turned = &copy;
             f.target.DrawQuad(Turned(0.2f, 380, 390), texture, {}, tint);
             f.target.FillQuad(Unscaled(0, 0, kWidth, kHeight), Color{0, 0, 0, 0.5f});
             f.target.SetDamage({});
         }},
    };
};

} // namespace

TEST(BandedDrawTest, EveryDrawingSharedOutInBandsGivesTheFrameOneThreadGives) {
    Scenes scenes;
    const std::vector<uint32_t> blank = DrawnWith(1, [](OddFrame&) {});
    for (const Scene& scene : scenes.all) {
        SCOPED_TRACE(scene.name);
        const std::vector<uint32_t> alone = DrawnWith(1, scene.draw);
        ASSERT_NE(alone, blank) << "the scene draws";
        for (int threads : {2, 4, WorkerPool::kMaxThreads})
            EXPECT_TRUE(DrawnWith(threads, scene.draw) == alone) << threads << " threads";
    }
}

TEST(BandedDrawTest, TurnedPicturesSampledEightPixelsAtATimeGiveTheFourPixelKernelsFrame) {
    if (BestBlendKernels() != BlendKernels::Avx2) GTEST_SKIP() << "no AVX2 here";
    Scenes scenes;
    for (const Scene& scene : scenes.all) {
        SCOPED_TRACE(scene.name);
        SetBlendKernels(BlendKernels::Sse2);
        const std::vector<uint32_t> four = DrawnWith(1, scene.draw);
        SetBlendKernels(BlendKernels::Avx2);
        EXPECT_TRUE(DrawnWith(1, scene.draw) == four);
    }
    SetBlendKernels(BestBlendKernels());
}
