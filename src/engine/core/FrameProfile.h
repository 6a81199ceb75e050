// Per-frame CPU time of named stages, collected only while a tool turns it on (the frame benchmark's breakdown).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class FrameProfile {
public:
    using Stages = std::vector<std::pair<std::string, double>>; // stage name, thread CPU milliseconds

    static void SetEnabled(bool pEnabled);
    static bool Enabled();
    // Adds to the stage's time in the current frame (stages of the same name add up).
    static void Add(std::string_view pStage, double pMs);
    // A component callback's time under "kind type" (e.g. "Start PanelGame").
    static void AddCallback(std::string_view pKind, std::string_view pType, double pMs);
    // The stages timed since the last Take, in the order they first ran; clears them.
    static Stages Take();
    // This thread's CPU time in milliseconds.
    static double ThreadCpuMs();
};

// Times the enclosing block as a stage of the frame while the profile is on; costs one test otherwise.
class ProfileScope {
public:
    explicit ProfileScope(const char* pStage) : mStage(FrameProfile::Enabled() ? pStage : nullptr) {
        if (mStage) mStart = FrameProfile::ThreadCpuMs();
    }
    ProfileScope(const ProfileScope&) = delete;
    ProfileScope& operator=(const ProfileScope&) = delete;
    ~ProfileScope() {
        if (mStage) FrameProfile::Add(mStage, FrameProfile::ThreadCpuMs() - mStart);
    }

private:
    const char* mStage;
    double mStart = 0;
};

} // namespace engine
