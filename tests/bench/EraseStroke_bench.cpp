// One frame of the erase game while the finger rubs the cover of level 1: input, the mask's stamps and progress,
// the upload of the changed pixels and the drawing of the whole scene (the level's pictures and every panel).
// Argument 0: every copy drawn by SDL as a whole (the baseline); 1: tile-run copies (goal: at least 30 % cheaper).
#include <benchmark/benchmark.h>

#include <cmath>

#include "WholeFrames.h"
#include "app/GameHarness.h"
#include "app/Scenes.h"
#include "engine/core/Log.h"
#include "engine/input/InjectedInput.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "foundation/PlayerData.h"
#include "foundation/flow/GameManager.h"
#include "puzzles/ErasablePicture.h"
#include "puzzles/LevelErasePart.h"
#include "puzzles/PuzzleErasePart.h"

using namespace engine;

namespace {

void EraseStrokeFrames(benchmark::State& pState, bool pTileCopies) {
    Log::SetQuiet(true);
    HarnessOptions options;
    options.assets = QB_SOURCE_ASSETS_DIR;
    options.game = "erase";
    options.freshProcess = true;
    GameHarness harness(options);
    Engine& engine = harness.GetEngine();
    RegisterGameScenes(engine, GameKind::Erase);
    GameManager::Instance();
    PlayerData::Instance()->SetCurrentLevel(1);
    engine.Scenes().LoadSceneNow("Game");
    engine.RunFrames(10);
    auto* puzzle = dynamic_cast<PuzzleErasePart*>(GameManager::Instance()->CurrentGame.Get());
    ErasablePicture* cover = puzzle->mLevel->ErasableParts().front().Get();
    MaskEraser& card = *cover->Card();
    // A circle inside the picture's middle, a twelfth of a turn a frame; the mask is restored every turn so the
    // brush keeps meeting unerased pixels.
    const float centre = static_cast<float>(card.Mask().Width()) * 0.5f, radius = centre * 0.3f;
    auto at = [&](int pStep) {
        float angle = static_cast<float>(pStep) * 0.5236f;
        return MaskPixelToReference(card, {centre + radius * std::cos(angle), centre + radius * std::sin(angle)});
    };
    int step = 0;
    InjectedInput::PointerDown(at(step));
    engine.Step();
    DrawTarget::SetDrawShortcuts(pTileCopies);
    for (auto _ : pState) {
        if (++step % 12 == 0) {
            pState.PauseTiming();
            cover->ResetErase();
            pState.ResumeTiming();
        }
        InjectedInput::PointerMove(at(step));
        engine.Step();
    }
    InjectedInput::PointerUp(at(step));
    engine.Step();
    DrawTarget::SetDrawShortcuts(true);
    Log::SetQuiet(false);
}
void BM_EraseStrokeFrame(benchmark::State& pState) { EraseStrokeFrames(pState, pState.range(0) == 1); }
BENCHMARK(BM_EraseStrokeFrame)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// As BM_EraseStrokeFrame/1 with damage tracking: the stamps' area of the cover is drawn again, and what else moved.
void BM_EraseStrokeFrameTracked(benchmark::State& pState) {
    bench::DamageTrackingOn tracking;
    EraseStrokeFrames(pState, true);
}
BENCHMARK(BM_EraseStrokeFrameTracked)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
