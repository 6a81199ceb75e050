// Line breaking for UI texts: paragraphs at '\n', words at spaces, CJK text between any two characters.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Width in pixels of a run of UTF-8 text.
using TextMeasure = std::function<int(std::string_view)>;

// Breaks pText into lines no wider than pMaxWidth (0 or less: only at '\n'). Spaces at a break are dropped; a word
// wider than the limit is broken between characters; CJK closing punctuation stays with the character before it.
std::vector<std::string> BreakTextLines(std::string_view pText, const TextMeasure& pMeasure, int pMaxWidth);

// Decodes one UTF-8 code point at pText[pIndex] and advances pIndex (invalid bytes decode as U+FFFD).
char32_t DecodeUtf8(std::string_view pText, size_t& pIndex);

} // namespace engine
