// Crash-safe file writes made on one worker thread, in the order they were handed over.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace engine {

// A write handed over here is made by AtomicFile::WriteToDisk on the worker: a process killed at any instant leaves
// each file as it was before or after one of its writes, and a write of one file never lands before a write of
// another file handed over earlier. Bytes equal to what the worker last wrote to a file that has not changed since
// are not written again. Only a bounded number of writes wait: handing one over waits while the queue is full.
// Failures are kept for the main thread (TakeFailures). The queue is written out when the process ends normally;
// a forked child starts its own worker and leaves the parent's queue to the parent.
class BackgroundWrites {
public:
    struct Failure {
        std::filesystem::path file;
        std::string reason;
    };
    static constexpr size_t kMaxQueued = 4;

    static void Write(const std::filesystem::path& pFile, std::string pBytes);
    // Waits until every write handed over is on disk (or failed).
    static void Flush();
    // Writes of pFile handed over and not yet done.
    static bool IsWriting(const std::filesystem::path& pFile);
    // The writes of pFile that failed since the last call, oldest first.
    static std::vector<Failure> TakeFailures(const std::filesystem::path& pFile);
    // Writes made and writes skipped (the file held the bytes already) since the process started.
    static size_t Written();
    static size_t Skipped();
};

} // namespace engine
