// File helpers of the SDK configuration loader: files below the assets folder, by relative path.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

class ORVFileTools {
public:
    // The assets folder, where the configuration files live on the desktop.
    static std::filesystem::path DataDirectory();
    // True for a non-empty relative path without a ".." part; absolute paths and escapes are refused.
    static bool IsSafeRelativePath(std::string_view pPath);
    // The file below the assets folder, or none (with an error line) for a refused path.
    static std::optional<std::filesystem::path> ResolveRelative(std::string_view pPath);

    // The packaged-asset URL form of a file: "jar:file://" + data directory + "!/assets/" + fileName.
    static std::string GetFileURL(std::string_view pFileName);
    // The text of a file below the assets folder, read as a file; "" (with an error line) when it cannot be read.
    static std::string EngineWebRequestFile(std::string_view pFileName);
};
