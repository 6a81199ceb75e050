/*
 * Collects log lines in memory so that tests can search them. The listener and the LogCapture
 * share one State under a mutex, so lines may arrive from other threads.
 */
#include "support/EngineFixture.h"

#include <mutex>

struct LogCapture::State {
    std::mutex mutex;
    std::vector<std::pair<engine::LogLevel, std::string>> lines;
};

LogCapture::LogCapture() : mState(std::make_shared<State>()) {
    // The listener holds its own reference, so the State outlives the LogCapture if a call is
    // still using it.
    auto state = mState;
    engine::Log::SetListener([state](engine::LogLevel pLevel, std::string_view pText) {
        std::lock_guard lock(state->mutex);
        state->lines.emplace_back(pLevel, std::string(pText));
    });
}

LogCapture::~LogCapture() { engine::Log::SetListener({}); }

std::vector<std::pair<engine::LogLevel, std::string>> LogCapture::Lines() const {
    std::lock_guard lock(mState->mutex);
    // Returns a copy, so the searches run without holding the lock.
    return mState->lines;
}

bool LogCapture::Contains(const std::string& pText) const {
    for (auto& [level, line] : Lines())
        if (line.find(pText) != std::string::npos) return true;
    return false;
}

bool LogCapture::ContainsError(const std::string& pText) const {
    for (auto& [level, line] : Lines())
        if (level == engine::LogLevel::Error && line.find(pText) != std::string::npos) return true;
    return false;
}
