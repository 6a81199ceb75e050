// The folder of the player's data (settings, save file, device id); set by the program or a test.
#pragma once

#include <filesystem>

namespace engine {

class DataDirectory {
public:
    // Points every store at another folder; they re-read their files on next use.
    static void Set(const std::filesystem::path& pPath);
    // The folder, created when it does not exist yet (the default path until Set is called).
    static const std::filesystem::path& Get();
    // $XDG_DATA_HOME/quenbrollet, else ~/.local/share/quenbrollet.
    static std::filesystem::path DefaultPath();
    // Changes with every Set, so caches of file contents know when to re-read.
    static int Generation();
};

} // namespace engine
