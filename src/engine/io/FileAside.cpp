/*
 * Sets a file aside under a name made of its own name, a tag and the current UTC second. Move
 * renames the file and throws when that fails; Copy leaves the original in place.
 */
#include "engine/io/FileAside.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <string>
#include <system_error>

#include "engine/io/AtomicFile.h"

namespace engine {

namespace {
std::string UtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}
} // namespace

std::filesystem::path FileAside::FreeName(const std::filesystem::path& pFile, std::string_view pTag) {
    std::string base = pFile.filename().string() + "." + std::string(pTag) + "-" + UtcStamp();
    std::filesystem::path candidate = pFile.parent_path() / base;
    std::error_code ec;
    // Two calls within one second want the same name, so the second gets "-2", the third "-3".
    // When the check itself fails, exists gives false and the candidate is taken as free.
    for (int n = 2; std::filesystem::exists(candidate, ec); ++n)
        candidate = pFile.parent_path() / (base + "-" + std::to_string(n));
    return candidate;
}

std::filesystem::path FileAside::Move(const std::filesystem::path& pFile, std::string_view pTag) {
    std::filesystem::path aside = FreeName(pFile, pTag);
    if (std::rename(pFile.c_str(), aside.c_str()) != 0)
        throw std::system_error(errno, std::generic_category(), "Cannot move aside " + pFile.string());
    return aside;
}

std::filesystem::path FileAside::Copy(const std::filesystem::path& pFile, std::string_view pTag) {
    std::filesystem::path aside = FreeName(pFile, pTag);
    auto bytes = AtomicFile::Read(pFile);
    // A file that Read finds nothing for yields an empty copy.
    AtomicFile::Write(aside, bytes ? *bytes : std::string());
    return aside;
}

} // namespace engine
