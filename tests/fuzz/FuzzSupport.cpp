// Set-up shared by the fuzz targets of the engine's readers.
#include "FuzzSupport.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/DataDirectory.h"

namespace {
std::filesystem::path MakeDataDir() {
    auto dir = std::filesystem::temp_directory_path() / ("qb-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // Gone when the process ends normally (libFuzzer's time limit included); a crash leaves it for a look. The path
    // is kept on the heap: exit handlers may run after the statics are destroyed.
    static auto* sRemovedAtExit = new std::filesystem::path(dir);
    std::atexit([] {
        std::error_code error;
        std::filesystem::remove_all(*sRemovedAtExit, error);
    });
    return dir;
}
} // namespace

const std::filesystem::path& FuzzDataDir() {
    static const std::filesystem::path sDir = MakeDataDir();
    return sDir;
}

void ResetDataDir() {
    std::error_code ec;
    for (auto& entry : std::filesystem::directory_iterator(FuzzDataDir(), ec))
        std::filesystem::remove_all(entry.path(), ec);
    engine::DataDirectory::Set(FuzzDataDir());
}

void WriteDataFile(const char* pName, std::string_view pBytes) {
    std::ofstream out(FuzzDataDir() / pName, std::ios::binary | std::ios::trunc);
    out.write(pBytes.data(), static_cast<std::streamsize>(pBytes.size()));
}

void InitFuzzProcess() {
    static bool sDone = false;
    if (sDone) return;
    sDone = true;
    engine::Log::SetQuiet(true);
    // The stores' writes are not what is fuzzed; kept off the disk they cost no flush.
    engine::AtomicFile::SetWriter([](const std::filesystem::path&, std::string_view) {});
}
