// Crash-safe file replacement: a process killed at any instant leaves the old or the new file whole.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class AtomicFile {
public:
    // Writes a temporary file beside the target, flushes it to disk, renames it over the target
    // and flushes the folder. Throws std::system_error; a failure before the rename leaves the target as it was.
    // Goes through the installed writer when there is one (see SetWriter).
    static void Write(const std::filesystem::path& pTarget, std::string_view pBytes);
    // The crash-safe write itself, whatever writer is installed.
    static void WriteToDisk(const std::filesystem::path& pTarget, std::string_view pBytes);

    // Replaces what Write does (a full disk or a read-only folder in tests; the writer throws to fail);
    // empty restores WriteToDisk. Returns the writer it replaces. Main thread only.
    using Writer = std::function<void(const std::filesystem::path&, std::string_view)>;
    static Writer SetWriter(Writer pWriter);
    // A writer is installed (Write does not go to WriteToDisk).
    static bool HasWriter();
    // The whole file; none when it does not exist. Throws std::system_error when it cannot be read.
    static std::optional<std::string> Read(const std::filesystem::path& pFile);
    // The whole file when it is a regular file of at most pMaxBytes; none when nothing is there. Never blocks:
    // a FIFO, device, folder or socket is refused without being opened for reading. Throws std::runtime_error
    // naming the problem (not a regular file, too large, unreadable, a symbolic-link loop).
    static std::optional<std::string> ReadRegular(const std::filesystem::path& pFile, size_t pMaxBytes);
    // Removes temporary files a killed writer of this target left behind.
    static void RemoveLeftovers(const std::filesystem::path& pTarget);
    // The name prefix of the target's temporary files ("save.json.tmp-").
    static std::string TemporaryPrefix(const std::filesystem::path& pTarget);
};

} // namespace engine
