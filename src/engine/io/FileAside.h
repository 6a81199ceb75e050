// Keeps a damaged data file for later inspection under a time-stamped name beside it.
#pragma once

#include <filesystem>
#include <string_view>

namespace engine {

class FileAside {
public:
    // Renames the file to "<name>.<tag>-<UTC time>" (a free name) and returns the new path.
    static std::filesystem::path Move(const std::filesystem::path& pFile, std::string_view pTag);
    // Copies the file to "<name>.<tag>-<UTC time>" (a free name), crash-safely, and returns the copy's path.
    static std::filesystem::path Copy(const std::filesystem::path& pFile, std::string_view pTag);
    // The first unused "<name>.<tag>-<UTC time>[-N]" beside the file.
    static std::filesystem::path FreeName(const std::filesystem::path& pFile, std::string_view pTag);
};

} // namespace engine
