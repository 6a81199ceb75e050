// Copies of a translucent 1080x1080 picture into an opaque frame: SDL's software renderer beside the in-place
// kernels (plain loops, SSE2, AVX2), unscaled blended, modulated and opaque, and a stretched nine-slice centre.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <random>
#include <vector>

#include "engine/render/DrawTarget.h"
#include "engine/render/PixelBlend.h"

using namespace engine;

namespace {

constexpr int kFrameWidth = 1080, kFrameHeight = 1920, kPicture = 1080;

// A picture like a level's: a transparent surround, an opaque middle and soft edges between.
std::vector<uint32_t> Picture() {
    std::vector<uint32_t> pixels(kPicture * kPicture);
    // The fixed seed gives each run the same pixels, so the SDL and in-place timings blend
    // identical data.
    std::mt19937 random(1);
    for (int y = 0; y < kPicture; ++y)
        for (int x = 0; x < kPicture; ++x) {
            // Squared distance from the centre needs no square root, and its largest value, 540 *
            // 540 * 2 = 583200 at a corner, fits an int. With dx 350 and dy 0 it is 122500,
            // between 90000 and 176400, so that pixel gets a random alpha.
            const int dx = x - kPicture / 2, dy = y - kPicture / 2, r2 = dx * dx + dy * dy;
            const int inner = 300 * 300, outer = 420 * 420;
            const uint32_t alpha = r2 < inner ? 255u : r2 > outer ? 0u : static_cast<uint32_t>(random() & 0xFF);
            pixels[y * kPicture + x] = (alpha << 24) | (random() & 0xFFFFFF);
        }
    return pixels;
}

// Members initialise in declaration order, and each needs an earlier one: the renderer draws into
// the frame, and the texture belongs to the renderer.
struct Setup {
    std::vector<uint32_t> picture = Picture();
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, kFrameWidth, kFrameHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(frame);
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kPicture, kPicture);
    Setup() {
        // Filled once, not per iteration: later copies blend over the result of earlier ones.
        SDL_FillRect(frame, nullptr, 0xFF806040u);
        SDL_UpdateTexture(texture, nullptr, picture.data(), kPicture * 4);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    }
    ~Setup() {
        // Reverse order of creation: destroying the renderer would also free its textures, and the
        // renderer must not outlive the surface it draws into.
        SDL_DestroyTexture(texture);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(frame);
    }
};

// Indexed by the benchmark's first argument, so the order here must match the mode numbers.
const BlitMode kModes[] = {{255, 255, 255, 255, true}, {200, 180, 160, 128, true}, {255, 255, 255, 255, false}};

// Argument 0: blended, 1: tinted and translucent, 2: opaque copy. Argument 1: drawn size (0: unscaled; else the
// nine-slice centre, 1006 square stretched to 832x1352).
void Sdl(benchmark::State& pState, int pMode, bool pScaled) {
    Setup s;
    const BlitMode& mode = kModes[pMode];
    SDL_SetTextureBlendMode(s.texture, mode.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(s.texture, mode.red, mode.green, mode.blue);
    SDL_SetTextureAlphaMod(s.texture, mode.alpha);
    const SDL_Rect from = pScaled ? SDL_Rect{37, 37, 1006, 1006} : SDL_Rect{0, 0, kPicture, kPicture};
    // Both targets are centred in the frame: (1080 - 832) / 2 = 124 and (1920 - 1352) / 2 = 284
    // when scaled, (1920 - 1080) / 2 = 420 when not. InPlace repeats these numbers, so change them
    // together.
    const SDL_Rect to = pScaled ? SDL_Rect{124, 284, 832, 1352} : SDL_Rect{0, 420, kPicture, kPicture};
    for (auto _ : pState) {
        SDL_RenderCopy(s.renderer, s.texture, &from, &to);
        // SDL may only queue the copy; the flush makes the software renderer do the work inside
        // the timed iteration.
        SDL_RenderFlush(s.renderer);
        benchmark::DoNotOptimize(s.frame->pixels);
    }
}

void InPlace(benchmark::State& pState, int pMode, bool pScaled, BlendKernels pKernels) {
    Setup s;
    const BlendKernels saved = CurrentBlendKernels();
    SetBlendKernels(pKernels);
    // Reading the choice back shows whether the requested kernels were taken; otherwise the run
    // would time others under this name.
    if (CurrentBlendKernels() != pKernels) {
        pState.SkipWithError("kernel not available on this processor");
        SetBlendKernels(saved);
        return;
    }
    StretchedCopies stretched;
    const PixelRect clip{0, 0, kFrameWidth, kFrameHeight};
    // Raised before each Get, so the warm-up uses frames 1 and 2 and the timed loop starts at 3.
    uint64_t frame = 0;
    // A stretched copy is kept from its second frame on: the loop measures the frames after.
    for (int i = 0; i < 2 && pScaled; ++i)
        stretched.Get(s.picture.data(), kPicture * 4, 1, {37, 37, 1006, 1006}, 832, 1352, ++frame);
    for (auto _ : pState) {
        if (pScaled) {
            const uint32_t* copy =
                stretched.Get(s.picture.data(), kPicture * 4, 1, {37, 37, 1006, 1006}, 832, 1352, ++frame);
            // The copy holds just the stretched centre, so its rows are 832 * 4 bytes and the
            // source starts at 0, 0.
            BlitUnscaled(s.frame, clip, copy, 832 * 4, {0, 0, 832, 1352}, 124, 284, kModes[pMode]);
        } else {
            BlitUnscaled(s.frame, clip, s.picture.data(), kPicture * 4, {0, 0, kPicture, kPicture}, 0, 420,
                         kModes[pMode]);
        }
        benchmark::DoNotOptimize(s.frame->pixels);
    }
    // The kernel choice outlasts this function, so it is put back for the benchmarks that follow.
    SetBlendKernels(saved);
}

void BM_CopySdl(benchmark::State& pState) { Sdl(pState, static_cast<int>(pState.range(0)), pState.range(1) != 0); }
void BM_CopyInPlaceScalar(benchmark::State& pState) {
    InPlace(pState, static_cast<int>(pState.range(0)), pState.range(1) != 0, BlendKernels::Scalar);
}
void BM_CopyInPlaceSse2(benchmark::State& pState) {
    InPlace(pState, static_cast<int>(pState.range(0)), pState.range(1) != 0, BlendKernels::Sse2);
}
void BM_CopyInPlaceAvx2(benchmark::State& pState) {
    InPlace(pState, static_cast<int>(pState.range(0)), pState.range(1) != 0, BlendKernels::Avx2);
}

void Cases(benchmark::internal::Benchmark* pBench) {
    pBench->ArgNames({"mode", "scaled"});
    for (int mode : {0, 1, 2})
        pBench->Args({mode, 0});
    // Stretching is measured for the blended mode alone, giving four cases per benchmark.
    pBench->Args({0, 1});
    pBench->Unit(benchmark::kMicrosecond);
}

} // namespace

BENCHMARK(BM_CopySdl)->Apply(Cases);
BENCHMARK(BM_CopyInPlaceScalar)->Apply(Cases);
BENCHMARK(BM_CopyInPlaceSse2)->Apply(Cases);
BENCHMARK(BM_CopyInPlaceAvx2)->Apply(Cases);
