// Cost of one bridge call with a five-entry map, and of one notification's round trip from a Java thread to its
// main-thread step.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "sdk/ORVSDKCallback.h"
#include "sdk/android/ORVNativeInterfaceAndroid.h"
#include "sdk/android/StandIn.h"

namespace {

// The VM must run before the bridge is built, since its constructor reaches for the SDK object.
void BM_EventWithFiveEntryMap(benchmark::State& pState) {
    StartTestJvm();
    StandIn::Reset();
    ORVNativeInterfaceAndroid bridge;
    const std::map<std::string, std::string> values = {
        {"level", "12"}, {"kind", "erase"}, {"result", "StageSucc"}, {"seconds", "41"}, {"hint", "no"}};
    int64_t calls = 0;
    for (auto _ : pState) {
        bridge.onEvent("level_end", values);
        if (++calls % 4096 == 0) StandIn::ClearCalls();
    }
    StandIn::Reset();
}
BENCHMARK(BM_EventWithFiveEntryMap);

void BM_NotificationRoundTrip(benchmark::State& pState) {
    StartTestJvm();
    StandIn::Reset();
    StandIn::DelaysZero();
    engine::Engine engine;
    ORVNativeInterfaceAndroid bridge;
    bridge.Init(nullptr);
    // Lets the notifications caused by Init arrive and run before timing starts.
    StandIn::Settle();
    engine.Step();
    int runs = 0;
    for (auto _ : pState) {
        // The step empties this holder when it runs, so each round parks a new callback.
        ORVSDKCallback::mInterAdCallback = [&runs] { ++runs; };
        StandIn::Fire("interstitial", "onClosed");
        engine.Step();
    }
    // Guards the figure: a lost notification would otherwise look like a fast one.
    if (runs != static_cast<int>(pState.iterations())) pState.SkipWithError("a step did not run");
    ORVSDKCallback::Clear();
    StandIn::Reset();
}
BENCHMARK(BM_NotificationRoundTrip);

} // namespace
