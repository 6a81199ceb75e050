/*
 * Turns properties text into a sorted table of keys and values. Load reads a whole regular file
 * into memory and passes it to Parse, which cuts it at the newlines and has Trim strip the blanks
 * around each line, key and value.
 */
#include "sdk/config/ORVProperties.h"

#include <fstream>
#include <iterator>
#include <vector>

namespace {
std::string_view Trim(std::string_view pText) {
    constexpr std::string_view kSpace = " \t\r\n\f\v";
    size_t first = pText.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return {};
    size_t last = pText.find_last_not_of(kSpace);
    return pText.substr(first, last - first + 1);
}
} // namespace

ORVProperties::Table ORVProperties::Parse(std::string_view pText) {
    // A UTF-8 byte order mark would otherwise become part of the first key.
    if (pText.substr(0, 3) == "\xEF\xBB\xBF") pText.remove_prefix(3);
    Table table;
    size_t start = 0;
    while (start <= pText.size()) {
        size_t end = pText.find('\n', start);
        if (end == std::string_view::npos) end = pText.size();
        std::string_view line = Trim(pText.substr(start, end - start));
        // After the last line, start is one past the text's size, which ends the loop. Trim takes
        // the "\r" off lines that end in CRLF.
        start = end + 1;
        if (line.empty()) continue;
        size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            table[std::string(line)] = "";
        } else if (line.find('=', equals + 1) == std::string_view::npos) {
            table[std::string(Trim(line.substr(0, equals)))] = std::string(Trim(line.substr(equals + 1)));
        }
    }
    return table;
}

std::optional<ORVProperties::Table> ORVProperties::Load(const std::filesystem::path& pFile) {
    std::error_code error;
    // With the error code, a path that cannot be examined gives false instead of an exception.
    if (!std::filesystem::is_regular_file(pFile, error)) return std::nullopt;
    std::ifstream in(pFile, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text(std::istreambuf_iterator<char>(in), {});
    if (in.bad()) return std::nullopt;
    return Parse(text);
}
