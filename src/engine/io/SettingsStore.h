// Key/value store of small settings (integers and texts) in settings.json of the data directory.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// One store per data directory, read on first use and again after the data directory changes.
// Every change is written to disk crash-safely before the call returns, or, while writes are deferred (the engine
// defers them for each frame), once when the outermost deferral ends (by the background writer). A file that cannot be
// parsed (as the save file: JSON, range, depth, size, file kind) is moved aside (kept) and the store starts empty;
// members other than "ints" and "strings" are kept and written back; single unreadable entries are dropped
// after a copy of the file was kept aside. Both are logged as errors. A write that fails (full disk,
// read-only folder) is logged as an error; the change stays in memory and the file on disk as it was
// until the next change or Save writes the whole store.
class SettingsStore {
public:
    static int GetInt(std::string_view pKey, int pDefault = 0);
    static void SetInt(std::string_view pKey, int pValue);
    static std::string GetString(std::string_view pKey, std::string_view pDefault = "");
    static void SetString(std::string_view pKey, std::string_view pValue);
    // A key holds either an integer or a text; setting one kind replaces the other.
    static bool HasKey(std::string_view pKey);
    static void DeleteKey(std::string_view pKey);
    // Writes the store now (changes are already written; this rewrites the file whole).
    static void Save();
    // Forgets what was read; the next call reads the file again (a write held back is made first).
    static void Reload();
    // While deferred, changes and Save are answered at once but the file is written once, when the outermost
    // deferral ends: the settings changes of one frame cost one write, which the background writer makes
    // (BackgroundWrites; its failure is logged at the next deferral's end).
    static void DeferWrites(bool pDefer);
    static bool HasDeferredWrite();
    static std::filesystem::path FilePath();
};

} // namespace engine
