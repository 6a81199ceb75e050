// Reader of "key = value" properties files, the Android form of the SDK configuration.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

class ORVProperties {
public:
    using Table = std::map<std::string, std::string>;

    // The file's entries; none when the file cannot be read.
    static std::optional<Table> Load(const std::filesystem::path& pFile);
    // The entries of properties text: lines split at "=", both sides trimmed; a line without "=" stores its
    // text with "", a line with more than one "=" is ignored; a later key replaces an earlier one.
    static Table Parse(std::string_view pText);
};
