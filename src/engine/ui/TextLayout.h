// Line breaking for UI texts: paragraphs at '\n', words at spaces, CJK text between any two characters.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Longest text, in bytes, that one label lays out and draws; a longer one is cut (with an error) at this length.
inline constexpr size_t kMaxTextBytes = 4096;

// The text cut to at most pMaxBytes, at a code-point boundary.
std::string_view CutTextToCap(std::string_view pText, size_t pMaxBytes = kMaxTextBytes);

// Width in pixels of a run of UTF-8 text.
using TextMeasure = std::function<int(std::string_view)>;

// Breaks pText into lines no wider than pMaxWidth (0 or less: only at '\n'). Spaces at a break are dropped; a word
// wider than the limit is broken between characters; CJK closing punctuation stays with the character before it.
std::vector<std::string> BreakTextLines(std::string_view pText, const TextMeasure& pMeasure, int pMaxWidth);

// Decodes one UTF-8 code point at pText[pIndex] and advances pIndex (invalid bytes decode as U+FFFD).
char32_t DecodeUtf8(std::string_view pText, size_t& pIndex);

} // namespace engine
