// Bounds on the JSON the program reads: nesting depth of every document, size of data files.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// Deepest nesting of arrays and objects accepted in any JSON document read.
inline constexpr int kMaxJsonDepth = 256;
// Largest record or settings file read (a larger one is moved aside).
inline constexpr size_t kMaxDataFileBytes = size_t{16} << 20;

// A document nested deeper than allowed.
struct JsonTooDeep : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Deepest nesting of arrays and objects in the text (strings skipped); stops counting once above pLimit.
int JsonNestingDepth(std::string_view pText, int pLimit = kMaxJsonDepth);

// Parses one whole JSON document: JsonTooDeep when it nests deeper than pMaxDepth, nlohmann::json::exception when
// it is not JSON (trailing content after the document included) or holds a number out of range.
nlohmann::json ParseBoundedJson(std::string_view pText, int pMaxDepth = kMaxJsonDepth);

} // namespace engine
