// One frame (update and drawing into the off-screen frame) of the game scene's UI canvas on a headless
// 1080x1920 display, with the game screen and the top bar open, then with the level result over it; and the heap
// allocations of such an idle frame.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>

#include "CountingAllocator.h"
#include "GameCanvasScene.h"
#include "WholeFrames.h"
#include "app/GameCanvas.h"
#include "engine/core/Engine.h"
#include "engine/core/FrameProfile.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/io/DataDirectory.h"
#include "engine/io/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/render/DrawTarget.h"
#include "support/DataDirFixture.h"
#include "ui/PanelGame.h"
#include "ui/PanelTopBar.h"
#include "ui/ResultPart.h"
#include "ui/UIManager.h"

using namespace engine;

namespace {
using bench::GameCanvasScene;

void BM_GameCanvasFrame(benchmark::State& pState) {
    GameCanvasScene scene;
    for (auto _ : pState)
        scene.engine.Step();
}
BENCHMARK(BM_GameCanvasFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same frames with damage tracking: recorded, compared with the frame before and drawn where they differ.
void BM_GameCanvasFrameTracked(benchmark::State& pState) {
    bench::DamageTrackingOn tracking;
    GameCanvasScene scene;
    for (auto _ : pState)
        scene.engine.Step();
}
BENCHMARK(BM_GameCanvasFrameTracked)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The level result opened over the game screen, as a win opens it.
ResultPart* OpenResult() {
    PanelGame* game = UIManager::Instance()->GetUI<PanelGame>();
    game->ShowWin(true);
    ResultPart* result = game->mResult.Get();
    result->Owner()->SetActive(true);
    result->Init(50, true, {0, 0, 0}, nullptr);
    return result;
}

// The game screen's frames, then on the same scene the result's (shortcuts on, past its entrance), in turns within
// each iteration so that both see the same machine speed: reports each one's CPU time per frame and their ratio
// (goal: within 2x).
void BM_ResultAgainstGameFrame(benchmark::State& pState) {
    constexpr int kFrames = 60;
    double game = 0, result = 0;
    for (auto _ : pState) {
        GameCanvasScene scene;
        scene.engine.RunFrames(10);
        const double start = FrameProfile::ThreadCpuMs();
        scene.engine.RunFrames(kFrames);
        const double middle = FrameProfile::ThreadCpuMs();
        OpenResult();
        scene.engine.RunFrames(30);
        const double resultStart = FrameProfile::ThreadCpuMs();
        scene.engine.RunFrames(kFrames);
        game += middle - start;
        result += FrameProfile::ThreadCpuMs() - resultStart;
    }
    const double frames = static_cast<double>(pState.iterations()) * kFrames;
    pState.counters["game_ms"] = game / frames;
    pState.counters["result_ms"] = result / frames;
    pState.counters["result_per_game"] = result / game;
}
BENCHMARK(BM_ResultAgainstGameFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same canvas with the level result open over the game screen (its dimmed backdrop, the rays turning, the
// roller spinning): goal within 2x the game screen's frame. Argument 0: everything drawn by SDL as a whole, the
// backdrop included, the rays as textured triangles (the baseline); 1: the backdrop put back while it stands still,
// in-place fills, tile-run copies and turned copies, each step of the rays sampled over the frames before it; 2: as
// 1 with the rays held at their angle; 3: as 1 with each step of the rays sampled in the frame that shows it. The
// "slowest ms" counter is the dearest single frame.
void ResultScreenFrames(benchmark::State& pState, int pMode) {
    GameCanvasScene scene;
    ResultPart* result = OpenResult();
    // Past the block's entrance: the rays turn and the needle swings from here on.
    scene.engine.RunFrames(30);
    if (pMode == 2) result->mTsfRays.Reset();
    DrawTarget::SetDrawShortcuts(pMode >= 1);
    DrawTarget::SetSampleAhead(pMode != 3);
    double slowest = 0;
    for (auto _ : pState) {
        auto start = std::chrono::steady_clock::now();
        scene.engine.Step();
        slowest = std::max(slowest,
                           std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    DrawTarget::SetDrawShortcuts(true);
    DrawTarget::SetSampleAhead(true);
    pState.counters["slowest ms"] = slowest;
}
void BM_ResultScreenFrame(benchmark::State& pState) { ResultScreenFrames(pState, static_cast<int>(pState.range(0))); }
BENCHMARK(BM_ResultScreenFrame)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// As BM_ResultScreenFrame/1 with damage tracking: between the rays' steps only the needle and the roller change.
void BM_ResultScreenFrameTracked(benchmark::State& pState) {
    bench::DamageTrackingOn tracking;
    ResultScreenFrames(pState, 1);
}
BENCHMARK(BM_ResultScreenFrameTracked)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The result's entrance frame by frame, with damage tracking: the block rising and fading in, the dim darkening
// over the game screen with it (restarted whenever it has ended). Goal: under 4 ms a frame. The "slowest ms" counter
// is the dearest single frame.
void BM_ResultScreenEntranceFrame(benchmark::State& pState) {
    bench::DamageTrackingOn tracking;
    GameCanvasScene scene;
    ResultPart* result = OpenResult();
    scene.engine.Step();
    double slowest = 0;
    for (auto _ : pState) {
        if (!result->IsEntering()) {
            pState.PauseTiming();
            result->Init(50, true, {0, 0, 0}, nullptr);
            scene.engine.Step();
            pState.ResumeTiming();
        }
        auto start = std::chrono::steady_clock::now();
        scene.engine.Step();
        slowest = std::max(slowest,
                           std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    pState.counters["slowest ms"] = slowest;
}
BENCHMARK(BM_ResultScreenEntranceFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Operator new and SDL allocator calls per idle frame once caches, buffers and pictures have settled (goal: none). With
// argument 1 a mouse rests over the tip button, so every frame raycasts what it hovers.
void BM_GameCanvasIdleAllocations(benchmark::State& pState) {
    GameCanvasScene scene;
    if (pState.range(0) == 1) {
        SDL_Event motion{};
        motion.type = SDL_MOUSEMOTION;
        motion.motion.x = 860;
        motion.motion.y = 1660;
        SDL_PushEvent(&motion);
    }
    scene.engine.RunFrames(50);
    uint64_t allocationsBefore = bench::AllocationCount(), bytesBefore = bench::AllocatedBytes();
    uint64_t sdlBefore = bench::SdlAllocationCount();
    for (auto _ : pState)
        scene.engine.Step();
    // Read before the counters' map allocates its entries.
    auto allocations = static_cast<double>(bench::AllocationCount() - allocationsBefore);
    auto bytes = static_cast<double>(bench::AllocatedBytes() - bytesBefore);
    auto sdlAllocations = static_cast<double>(bench::SdlAllocationCount() - sdlBefore);
    pState.counters["allocs/frame"] = benchmark::Counter(allocations, benchmark::Counter::kAvgIterations);
    pState.counters["bytes/frame"] = benchmark::Counter(bytes, benchmark::Counter::kAvgIterations);
    pState.counters["sdl allocs/frame"] = benchmark::Counter(sdlAllocations, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_GameCanvasIdleAllocations)->Unit(benchmark::kMillisecond)->Iterations(200)->Arg(0)->Arg(1);
} // namespace
