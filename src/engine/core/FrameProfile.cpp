/*
 * Collects stage times in a list of its own for each thread, so adding needs no lock and Take
 * returns only what the calling thread recorded.
 */
#include "engine/core/FrameProfile.h"

#include <atomic>
#include <ctime>

namespace engine {

namespace {
std::atomic<bool> gEnabled{false};

FrameProfile::Stages& CurrentStages() {
    static thread_local FrameProfile::Stages stages;
    return stages;
}
} // namespace

void FrameProfile::SetEnabled(bool pEnabled) { gEnabled = pEnabled; }

// Relaxed order is enough because the flag guards no other data.
bool FrameProfile::Enabled() { return gEnabled.load(std::memory_order_relaxed); }

void FrameProfile::Add(std::string_view pStage, double pMs) {
    auto& stages = CurrentStages();
    // A linear search over a vector keeps the stages in the order they first ran.
    for (auto& [name, ms] : stages)
        if (name == pStage) {
            ms += pMs;
            return;
        }
    stages.emplace_back(std::string(pStage), pMs);
}

void FrameProfile::AddCallback(std::string_view pKind, std::string_view pType, double pMs) {
    std::string stage(pKind);
    stage += ' ';
    stage += pType;
    Add(stage, pMs);
}

FrameProfile::Stages FrameProfile::Take() {
    Stages taken;
    taken.swap(CurrentStages());
    return taken;
}

double FrameProfile::ThreadCpuMs() {
    timespec now{};
    // CPU time leaves out time spent asleep or blocked.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

} // namespace engine
