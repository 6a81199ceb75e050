// Tween manager cost: one frame of 1,000 running float tweens.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/tween/TweenManager.h"

namespace {

void BM_StepThousandFloatTweens(benchmark::State& state) {
    engine::Engine engine(std::make_unique<engine::FixedStepClock>(1.0 / 60.0));
    std::vector<float> values(1000, 0.0f);
    for (auto& value : values) {
        engine::Tween::To<float>([&value] { return value; }, [&value](float v) { value = v; }, 1, 0.5f)
            ->SetLoops(-1, engine::LoopType::Yoyo)
            ->SetEase(engine::Ease::InOutSine);
    }
    engine.Step(); // past the frame the tweens were created in
    for (auto _ : state) {
        engine.Step();
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(values.size()));
}
BENCHMARK(BM_StepThousandFloatTweens);

// The same engine frame with no tweens, to tell the frame loop's own cost apart.
void BM_StepEmptyEngine(benchmark::State& state) {
    engine::Engine engine(std::make_unique<engine::FixedStepClock>(1.0 / 60.0));
    engine::TweenManager::Get();
    for (auto _ : state)
        engine.Step();
}
BENCHMARK(BM_StepEmptyEngine);

} // namespace
