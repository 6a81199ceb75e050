/*
 * Keeps one folder path for the whole process: the first Get fills in the default, Set replaces
 * it. The folder itself is created on the first Get after either. Set also raises a counter, which
 * caches of file contents compare with the value they were read under.
 */
#include "engine/io/DataDirectory.h"

#include <cstdlib>
#include <optional>
#include <system_error>

namespace engine {

namespace {
std::optional<std::filesystem::path> gPath;
bool gCreated = false;
int gGeneration = 0;

std::filesystem::path HomeDirectory() {
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    return std::filesystem::current_path();
}
} // namespace

void DataDirectory::Set(const std::filesystem::path& pPath) {
    gPath = pPath;
    // Makes the next Get create the new folder; otherwise a path that does not exist yet would be
    // returned as ready.
    gCreated = false;
    ++gGeneration;
}

const std::filesystem::path& DataDirectory::Get() {
    if (!gPath) gPath = DefaultPath();
    if (!gCreated) {
        std::error_code ec;
        std::filesystem::create_directories(*gPath, ec);
        if (ec) throw std::filesystem::filesystem_error("Data directory cannot be created", *gPath, ec);
        gCreated = true;
    }
    return *gPath;
}

std::filesystem::path DataDirectory::DefaultPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) return std::filesystem::path(xdg) / "quenbrollet";
    return HomeDirectory() / ".local" / "share" / "quenbrollet";
}

int DataDirectory::Generation() { return gGeneration; }

} // namespace engine
