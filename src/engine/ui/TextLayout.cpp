#include "engine/ui/TextLayout.h"

#include <algorithm>

namespace engine {

namespace {
bool IsBreakableCjk(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

// Characters that must not begin a line.
bool IsClosingPunctuation(char32_t c) {
    switch (c) {
    case U'，':
    case U'。':
    case U'、':
    case U'！':
    case U'？':
    case U'；':
    case U'：':
    case U'」':
    case U'』':
    case U'）':
    case U'》':
    case U'〉':
    case U'】':
    case U'…':
    case U'～':
    case U',':
    case U'.':
    case U'!':
    case U'?':
    case U';':
    case U':':
    case U')':
        return true;
    default:
        return false;
    }
}

struct Token {
    std::string text;
    bool space = false;
};

// Words, space runs and single CJK characters (with their closing punctuation).
std::vector<Token> Tokenise(std::string_view pParagraph) {
    std::vector<Token> tokens;
    size_t i = 0;
    while (i < pParagraph.size()) {
        size_t start = i;
        char32_t c = DecodeUtf8(pParagraph, i);
        if (c == U' ' || c == U'\t') {
            while (i < pParagraph.size() && (pParagraph[i] == ' ' || pParagraph[i] == '\t'))
                ++i;
            tokens.push_back({std::string(pParagraph.substr(start, i - start)), true});
            continue;
        }
        if (IsBreakableCjk(c) && !IsClosingPunctuation(c)) {
            // Closing punctuation joins the character before it.
            size_t next = i;
            while (next < pParagraph.size()) {
                size_t probe = next;
                char32_t p = DecodeUtf8(pParagraph, probe);
                if (!IsClosingPunctuation(p)) break;
                next = probe;
            }
            i = next;
            tokens.push_back({std::string(pParagraph.substr(start, i - start)), false});
            continue;
        }
        while (i < pParagraph.size()) {
            size_t probe = i;
            char32_t p = DecodeUtf8(pParagraph, probe);
            if (p == U' ' || p == U'\t' || (IsBreakableCjk(p) && !IsClosingPunctuation(p))) break;
            i = probe;
        }
        tokens.push_back({std::string(pParagraph.substr(start, i - start)), false});
    }
    return tokens;
}

// Byte length of the longest prefix of pLine no wider than pMaxWidth, and at least its first character. Widths
// are measured on prefixes doubling in length, then halved between the last that fits and the first that does not,
// so a long word costs a few measures per line, not one per character.
size_t FittingPrefix(std::string_view pLine, const TextMeasure& pMeasure, int pMaxWidth) {
    std::vector<size_t> ends; // ends[k]: the byte end of character k
    size_t decoded = 0;
    auto has = [&](size_t pCharacter) {
        while (ends.size() <= pCharacter && decoded < pLine.size()) {
            DecodeUtf8(pLine, decoded);
            ends.push_back(decoded);
        }
        return pCharacter < ends.size();
    };
    auto fits = [&](size_t pCharacter) { return pMeasure(pLine.substr(0, ends[pCharacter])) <= pMaxWidth; };
    if (!has(0)) return 0;
    size_t low = 0, high = 1; // character low fits (or is the first); high does not fit or is past the end
    while (has(high) && fits(high)) {
        low = high;
        high *= 2;
    }
    if (!has(high)) high = std::min(high, ends.size());
    while (high - low > 1) {
        size_t mid = low + (high - low) / 2;
        if (has(mid) && fits(mid))
            low = mid;
        else
            high = mid;
    }
    return ends[low];
}

void BreakParagraph(std::string_view pParagraph, const TextMeasure& pMeasure, int pMaxWidth,
                    std::vector<std::string>& pLines) {
    if (pMaxWidth <= 0 || pMeasure(pParagraph) <= pMaxWidth) {
        pLines.emplace_back(pParagraph);
        return;
    }
    std::string line, pendingSpace;
    for (const Token& token : Tokenise(pParagraph)) {
        if (token.space) {
            if (!line.empty()) pendingSpace += token.text;
            continue;
        }
        std::string candidate = line + pendingSpace + token.text;
        if (line.empty() || pMeasure(candidate) <= pMaxWidth) {
            line = std::move(candidate);
            pendingSpace.clear();
        } else {
            pLines.push_back(line);
            line = token.text;
            pendingSpace.clear();
        }
        // A word wider than the limit is broken between characters.
        size_t start = 0;
        for (;;) {
            std::string_view rest = std::string_view(line).substr(start);
            size_t cut = FittingPrefix(rest, pMeasure, pMaxWidth);
            if (cut >= rest.size()) break;
            pLines.emplace_back(rest.substr(0, cut));
            start += cut;
        }
        if (start > 0) line.erase(0, start);
    }
    if (!line.empty()) pLines.push_back(line);
}
} // namespace

std::string_view CutTextToCap(std::string_view pText, size_t pMaxBytes) {
    if (pText.size() <= pMaxBytes) return pText;
    size_t cut = pMaxBytes;
    // Back to the start of the code point that crosses the cap.
    while (cut > 0 && (static_cast<unsigned char>(pText[cut]) & 0xC0) == 0x80)
        --cut;
    return pText.substr(0, cut);
}

char32_t DecodeUtf8(std::string_view s, size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    if (extra < 0 || (extra > 0 && i + extra >= s.size())) {
        ++i;
        return 0xFFFD;
    }
    if (extra == 0) {
        ++i;
        return c;
    }
    char32_t code = c & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) {
        unsigned char n = static_cast<unsigned char>(s[i + k]);
        if ((n & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        code = (code << 6) | (n & 0x3F);
    }
    i += extra + 1;
    return code;
}

std::vector<std::string> BreakTextLines(std::string_view pText, const TextMeasure& pMeasure, int pMaxWidth) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        size_t end = pText.find('\n', start);
        std::string_view paragraph =
            pText.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
        BreakParagraph(paragraph, pMeasure, pMaxWidth, lines);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return lines;
}

} // namespace engine
