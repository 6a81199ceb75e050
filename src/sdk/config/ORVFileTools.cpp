/*
 * Turns paths given relative to the assets folder into real file paths and reads such files whole.
 * ResolveRelative puts each path through IsSafeRelativePath before joining it to DataDirectory, so
 * EngineWebRequestFile opens only paths that passed the check. The check looks at the text alone;
 * whether the file exists shows only when it is opened.
 */
#include "sdk/config/ORVFileTools.h"

#include <fstream>
#include <iterator>

#include "engine/io/Resources.h"
#include "sdk/ORVDebugger.h"

std::filesystem::path ORVFileTools::DataDirectory() { return engine::Resources::Root(); }

bool ORVFileTools::IsSafeRelativePath(std::string_view pPath) {
    if (pPath.empty() || pPath.front() == '/' || pPath.front() == '\\') return false;
    // A string_view can carry a null character, at which the system's file calls would cut the
    // path short.
    if (pPath.find('\0') != std::string_view::npos) return false;
    std::filesystem::path path{std::string(pPath)};
    if (path.is_absolute() || path.has_root_name()) return false;
    for (const auto& part : path)
        if (part == "..") return false;
    // Backslashes are separators on other systems: "..\\x" is refused everywhere.
    size_t start = 0;
    // Splitting by hand on both separators cuts "a\..\b" into "a", ".." and "b" even where the
    // path type sees a single part. Without a further separator, end becomes the size and start
    // moves one past it, which ends the loop.
    while (start <= pPath.size()) {
        size_t end = pPath.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = pPath.size();
        if (pPath.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

std::optional<std::filesystem::path> ORVFileTools::ResolveRelative(std::string_view pPath) {
    if (!IsSafeRelativePath(pPath)) {
        ORVDebugger::LogError("Config path refused (absolute or leaves the assets folder): " + std::string(pPath));
        return std::nullopt;
    }
    return DataDirectory() / std::string(pPath);
}

std::string ORVFileTools::GetFileURL(std::string_view pFileName) {
    return "jar:file://" + DataDirectory().string() + "!/assets/" + std::string(pFileName);
}

std::string ORVFileTools::EngineWebRequestFile(std::string_view pFileName) {
    // The desktop has no packaged archive: the file is read from the assets folder directly.
    std::optional<std::filesystem::path> file = ResolveRelative(pFileName);
    if (!file) return "";
    ORVDebugger::LogError("Expected the packaged file Configs/orv_config.properties; reading " + file->string() +
                          " for " + GetFileURL(pFileName));
    std::ifstream in(*file, std::ios::binary);
    if (!in) {
        ORVDebugger::LogError("Cannot read " + file->string());
        return "";
    }
    return std::string(std::istreambuf_iterator<char>(in), {});
}
