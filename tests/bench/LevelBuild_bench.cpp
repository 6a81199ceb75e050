// The frame that builds a level (the game scene loaded again for the next level: the last one's scene destroyed,
// the new one built, started and drawn), in each game on a headless 1080x1920 display: main-thread CPU time of
// that frame, levels 1 to 11 in turn. Argument 0: the erase game, 1: the draw game.
#include <benchmark/benchmark.h>

#include <time.h>

#include <string>

#include "app/GameHarness.h"
#include "app/Scenes.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "foundation/PlayerData.h"
#include "foundation/flow/GameManager.h"
#include "puzzles/PuzzleBase.h"

namespace {

double ThreadCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void BM_LevelBuildFrame(benchmark::State& pState) {
    const bool draw = pState.range(0) == 1;
    engine::Log::SetQuiet(true);
    HarnessOptions options;
    options.assets = QB_SOURCE_ASSETS_DIR;
    options.game = draw ? "draw" : "erase";
    options.freshProcess = true;
    GameHarness harness(options);
    if (!harness.IsOpen()) {
        pState.SkipWithError("no headless display");
        return;
    }
    engine::Engine& engine = harness.GetEngine();
    RegisterGameScenes(engine, draw ? GameKind::Draw : GameKind::Erase);
    engine.Scenes().LoadSceneNow("Boot");
    engine.RunUntil([] { return GameManager::Instance()->CurrentGame.Get() != nullptr; }, 240);
    engine.RunFrames(30);
    int level = 1;
    double slowest = 0;
    for (auto _ : pState) {
        PlayerData::Instance()->SetCurrentLevel(level);
        GameManager::Instance()->LoadGame();
        const double start = ThreadCpuSeconds();
        engine.Step();
        const double spent = ThreadCpuSeconds() - start;
        pState.SetIterationTime(spent);
        slowest = std::max(slowest, spent);
        // The level on screen for a while, as a player sees it before winning; not timed.
        engine.RunFrames(30);
        level = level % 11 + 1;
    }
    pState.counters["slowest ms"] = slowest * 1e3;
    engine::Log::SetQuiet(false);
}
BENCHMARK(BM_LevelBuildFrame)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(22)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

} // namespace
