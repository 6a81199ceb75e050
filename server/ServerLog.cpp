// Writes log lines whole, so that lines of concurrent requests never interleave.
#include "ServerLog.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <string>

namespace rewardserver {

namespace {
// Builds one UTC-stamped line and writes it to standard error; the three public methods differ
// only in the level word they pass. The line is complete before the lock is taken, so threads wait
// only for the write and flush.
void Write(const char* pLevel, std::string_view pText) {
    static std::mutex mutex;
    auto now = std::chrono::system_clock::now();
    std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm utc{};
    // gmtime_r fills the local variable, whereas gmtime would share one buffer between threads
    // running here unlocked.
    gmtime_r(&seconds, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
    std::string line = std::string(stamp) + " " + pLevel + " " + std::string(pText) + "\n";
    std::lock_guard lock(mutex);
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}
} // namespace

void ServerLog::Info(std::string_view pText) { Write("info", pText); }
void ServerLog::Warning(std::string_view pText) { Write("warning", pText); }
void ServerLog::Error(std::string_view pText) { Write("error", pText); }

} // namespace rewardserver
