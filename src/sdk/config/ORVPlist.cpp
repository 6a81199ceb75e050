/*
 * Reads property lists into PlistValue trees and formats their dates. The readPlist forms gather
 * the input in memory and choose ParseBinary or ParseXml by the eight-byte header, unless the
 * caller names the type. ParseXml has pugixml build the document, then ReadXmlNode converts the
 * first child of the root that counts, recursing through dictionaries and arrays and handing leaf
 * text to the small parsers. Text that a parser rejects throws PlistError, which abandons the
 * whole read.
 */
#include "sdk/config/ORVPlist.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <unordered_set>

#include <pugixml.hpp>

namespace {
// The result is a view into the caller's text and must not outlive it.
std::string_view TrimSpace(std::string_view pText) {
    constexpr std::string_view kSpace = " \t\r\n";
    size_t first = pText.find_first_not_of(kSpace);
    if (first == std::string_view::npos) return {};
    return pText.substr(first, pText.find_last_not_of(kSpace) - first + 1);
}

// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t DaysFromCivil(std::int64_t pYear, unsigned pMonth, unsigned pDay) {
    // January and February count as months of the year before, which puts the leap day at the end
    // of the counted year. For 1970-01-01 the year becomes 1969, so era is 4, yoe 369, doy 306 and
    // doe 135080; 4 * 146097 + 135080 - 719468 is 0.
    pYear -= pMonth <= 2;
    // Subtracting 399 makes the division round down for negative years: -1 gives -400 / 400 = -1,
    // where plain division would give 0.
    const std::int64_t era = (pYear >= 0 ? pYear : pYear - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(pYear - era * 400);
    const unsigned doy = (153 * (pMonth + (pMonth > 2 ? -3 : 9)) + 2) / 5 + pDay - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// The inverse of DaysFromCivil, through the same March-based year. Day 0 gives era 4, doe 135080,
// yoe 369, doy 306 and mp 10, which is January; the last line adds back the year that January and
// February were moved by, giving 1970.
void CivilFromDays(std::int64_t pDays, std::int64_t& pYear, unsigned& pMonth, unsigned& pDay) {
    pDays += 719468;
    const std::int64_t era = (pDays >= 0 ? pDays : pDays - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(pDays - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    pDay = doy - (153 * mp + 2) / 5 + 1;
    pMonth = mp < 10 ? mp + 3 : mp - 9;
    pYear = static_cast<std::int64_t>(yoe) + era * 400 + (pMonth <= 2);
}

// Reads exactly pDigits decimal digits at pPos.
bool Digits(std::string_view pText, size_t& pPos, size_t pDigits, int& pOut) {
    if (pPos + pDigits > pText.size()) return false;
    pOut = 0;
    for (size_t i = 0; i < pDigits; ++i) {
        char c = pText[pPos + i];
        if (c < '0' || c > '9') return false;
        pOut = pOut * 10 + (c - '0');
    }
    // The position moves only after all the digits are read, so a failed call leaves it where it
    // was.
    pPos += pDigits;
    return true;
}

bool Expect(std::string_view pText, size_t& pPos, char pChar) {
    if (pPos >= pText.size() || pText[pPos] != pChar) return false;
    ++pPos;
    return true;
}

// "YYYY-MM-DD", "YYYY-MM-DDTHH:MM:SS" with optional fraction and "Z" or "±hh:mm"; without a zone, UTC.
PlistDate ParseIsoDate(std::string_view pText) {
    std::string_view text = TrimSpace(pText);
    // It only throws; the PlistDate return type lets each check below be written as a return
    // statement.
    auto fail = [&]() -> PlistDate { throw PlistError("Invalid date \"" + std::string(pText) + "\""); };
    size_t pos = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, millis = 0;
    if (!Digits(text, pos, 4, year) || !Expect(text, pos, '-') || !Digits(text, pos, 2, month) ||
        !Expect(text, pos, '-') || !Digits(text, pos, 2, day))
        return fail();
    if (pos < text.size() && (text[pos] == 'T' || text[pos] == ' ')) {
        ++pos;
        if (!Digits(text, pos, 2, hour) || !Expect(text, pos, ':') || !Digits(text, pos, 2, minute)) return fail();
        // Seconds may be left out, but a colon after the minutes must be followed by two digits.
        if (pos < text.size() && text[pos] == ':' && (++pos, !Digits(text, pos, 2, second))) return fail();
        if (pos < text.size() && text[pos] == '.') {
            ++pos;
            // The scale runs 100, 10, 1 and then 0, so digits past the third are read but add
            // nothing: ".1239" gives 123 milliseconds.
            int scale = 100;
            size_t start = pos;
            while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
                millis += (text[pos] - '0') * scale;
                scale /= 10;
                ++pos;
            }
            if (pos == start) return fail();
        }
    }
    std::int64_t zoneMinutes = 0;
    if (pos < text.size() && text[pos] == 'Z') {
        ++pos;
    } else if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        int sign = text[pos] == '-' ? -1 : 1;
        ++pos;
        int zh = 0, zm = 0;
        if (!Digits(text, pos, 2, zh)) return fail();
        // The result is ignored because the colon is optional: "+0530" and "+05:30" both give 330
        // minutes.
        Expect(text, pos, ':');
        if (!Digits(text, pos, 2, zm)) return fail();
        zoneMinutes = sign * (zh * 60 + zm);
    }
    // Text left over after the zone is refused. A second of 60 passes, as used for leap seconds,
    // and counts as second 0 of the next minute.
    if (pos != text.size() || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60)
        return fail();
    // The offset is subtracted because a zone with "+" is ahead of UTC: 12:00+02:00 is 43200 -
    // 7200 = 36000 seconds into the day, 10:00 UTC.
    std::int64_t seconds =
        DaysFromCivil(year, month, day) * 86400 + hour * 3600 + minute * 60 + second - zoneMinutes * 60;
    return PlistDate{seconds * 1000 + millis};
}

PlistData DecodeBase64(std::string_view pText) {
    PlistData out;
    std::uint32_t buffer = 0;
    int bits = 0;
    bool padding = false;
    for (char c : pText) {
        int value;
        if (c >= 'A' && c <= 'Z')
            value = c - 'A';
        else if (c >= 'a' && c <= 'z')
            value = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            value = c - '0' + 52;
        else if (c == '+')
            value = 62;
        else if (c == '/')
            value = 63;
        else if (c == '=') {
            padding = true;
            continue;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            continue;
        else
            throw PlistError("Invalid Base64 in data");
        // Only blanks and further "=" signs may follow the first "=".
        if (padding) throw PlistError("Invalid Base64 in data: text after padding");
        // Each character adds six bits, and a byte leaves as soon as eight are waiting. "TWFu" has
        // the values 19, 22, 5 and 46 and gives the bytes 77, 97 and 110. Bits already used drop
        // off the top of the buffer without effect.
        buffer = (buffer << 6) | static_cast<std::uint32_t>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>((buffer >> bits) & 0xFF));
        }
    }
    // The leftover is 0, 2, 4 or 6 bits. Six means a lone character in the last group, too few for
    // a byte. Padding itself is not required: "TQ" yields one byte and leaves 4 bits.
    if (bits >= 6) throw PlistError("Invalid Base64 in data: truncated");
    return out;
}

std::int32_t ParseInteger(std::string_view pText) {
    std::string_view text = TrimSpace(pText);
    // std::from_chars accepts a minus sign but no plus, so the plus is removed first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    std::int32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range)
        throw PlistError("Integer \"" + std::string(pText) + "\" is outside the 32-bit range");
    // from_chars stops at the first character it cannot use, so comparing end with the end of the
    // text is what refuses "12a".
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        throw PlistError("Invalid integer \"" + std::string(pText) + "\"");
    return value;
}

double ParseReal(std::string_view pText) {
    std::string_view text = TrimSpace(pText);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error == std::errc::invalid_argument || end != text.data() + text.size())
        throw PlistError("Invalid real \"" + std::string(pText) + "\"");
    return value; // out of range: ±infinity or 0 as the nearest value
}

// The text of every descendant in document order. Walked without recursion: elements inside a value may nest far
// deeper than the stack holds.
std::string InnerText(const pugi::xml_node& pNode) {
    std::string text;
    pugi::xml_node node = pNode.first_child();
    while (node) {
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) text += node.value();
        if (node.type() == pugi::node_element && node.first_child()) {
            node = node.first_child();
            continue;
        }
        // A node without a next sibling sends the walk up until an ancestor has one. Arriving back
        // at pNode means its whole subtree has been read; the return after the loop serves only a
        // pNode without children.
        while (!node.next_sibling()) {
            node = node.parent();
            if (node == pNode) return text;
        }
        node = node.next_sibling();
    }
    return text;
}

// CDATA is not treated as blank, even when it holds nothing but spaces.
bool IsBlankText(const pugi::xml_node& pNode) {
    return pNode.type() == pugi::node_pcdata && TrimSpace(pNode.value()).empty();
}

// The children that count: blank text between elements is layout.
std::vector<pugi::xml_node> Children(const pugi::xml_node& pNode) {
    std::vector<pugi::xml_node> children;
    for (pugi::xml_node child = pNode.first_child(); child; child = child.next_sibling())
        if (!IsBlankText(child)) children.push_back(child);
    return children;
}

PlistValue ReadXmlNode(const pugi::xml_node& pNode, int pDepth) {
    // The value below the root starts at depth 0 and each container adds one, so depths up to 512
    // pass and 513 throws before its node is examined.
    if (pDepth > ORVPlist::kMaxDepth)
        throw PlistError("Plist nests deeper than " + std::to_string(ORVPlist::kMaxDepth) + " levels");
    std::string_view name = pNode.type() == pugi::node_element ? pNode.name() : "";
    if (name == "dict") {
        std::vector<pugi::xml_node> children = Children(pNode);
        // Children must alternate between key and value, so an odd count means one of a pair is
        // lacking.
        if (children.size() % 2 != 0) throw PlistError("Dictionary elements must have an even number of child nodes");
        PlistDict dict;
        // PlistDict is a vector, so this set finds repeated keys without scanning the entries each
        // time.
        std::unordered_set<std::string> keys;
        for (size_t i = 0; i < children.size(); i += 2) {
            if (children[i].type() != pugi::node_element || std::string_view(children[i].name()) != "key")
                throw PlistError("expected a key node");
            std::string key = InnerText(children[i]);
            PlistValue value = ReadXmlNode(children[i + 1], pDepth + 1);
            // The key is recorded before the test for absence, so a null entry is left out of the
            // dictionary yet a second entry with its key still throws.
            if (!keys.insert(key).second) throw PlistError("Dictionary repeats key \"" + key + "\"");
            if (!value.IsAbsent()) dict.emplace_back(std::move(key), std::move(value));
        }
        return dict;
    }
    if (name == "array") {
        PlistArray array;
        for (const pugi::xml_node& child : Children(pNode)) {
            PlistValue value = ReadXmlNode(child, pDepth + 1);
            // Null elements are dropped and later ones move up: in an array of 1, null and 2, the
            // 2 ends at index 1.
            if (!value.IsAbsent()) array.push_back(std::move(value));
        }
        return array;
    }
    if (name == "string") return InnerText(pNode);
    if (name == "integer") return ParseInteger(InnerText(pNode));
    if (name == "real") return ParseReal(InnerText(pNode));
    if (name == "date") return ParseIsoDate(InnerText(pNode));
    if (name == "true") return true;
    if (name == "false") return false;
    if (name == "data") return DecodeBase64(InnerText(pNode));
    if (name == "null") return {};
    throw PlistError("Plist Node `" + std::string(name) + "' is not supported");
}
} // namespace

std::string PlistDate::ToIso8601() const {
    std::int64_t millis = unixMilliseconds % 1000;
    std::int64_t seconds = unixMilliseconds / 1000;
    // Integer division truncates towards zero, so times before 1970 leave negative remainders, and
    // a second or a day is borrowed to make them positive. For -1 millisecond, millis becomes 999
    // and seconds -1, then rest becomes 86399 and days -1, giving 1969-12-31T23:59:59.999Z.
    if (millis < 0) {
        millis += 1000;
        --seconds;
    }
    std::int64_t days = seconds / 86400;
    std::int64_t rest = seconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    std::int64_t year;
    unsigned month, day;
    CivilFromDays(days, year, month, day);
    char buffer[64];
    int length = std::snprintf(buffer, sizeof buffer, "%04lld-%02u-%02uT%02d:%02d:%02d", static_cast<long long>(year),
                               month, day, static_cast<int>(rest / 3600), static_cast<int>(rest / 60 % 60),
                               static_cast<int>(rest % 60));
    std::string text(buffer, static_cast<size_t>(length));
    if (millis != 0) {
        std::snprintf(buffer, sizeof buffer, ".%03d", static_cast<int>(millis));
        text += buffer;
    }
    return text + "Z";
}

const PlistValue* PlistValue::Find(std::string_view pKey) const {
    // The search is linear, and the returned pointer refers into this value, so it holds only
    // while the value exists unchanged. A value that is not a dictionary gives null.
    if (const PlistDict* dict = Get<PlistDict>())
        for (const auto& [key, value] : *dict)
            if (key == pKey) return &value;
    return nullptr;
}

PlistValue ORVPlist::ParseXml(std::string_view pText) {
    pugi::xml_document document;
    // pugixml reads no document type definition and expands only the predefined and numeric entities.
    const unsigned options = pugi::parse_default | pugi::parse_ws_pcdata_single;
    // The parse_ws_pcdata_single option keeps blank text that is a node's only child, so a string
    // made of spaces keeps its content.
    pugi::xml_parse_result result = document.load_buffer(pText.data(), pText.size(), options, pugi::encoding_utf8);
    if (!result)
        throw PlistError(std::string("Plist XML does not parse: ") + result.description() + " at offset " +
                         std::to_string(result.offset));
    pugi::xml_node root = document.document_element();
    if (!root) throw PlistError("Plist XML has no root element");
    // The root's own name is not examined. Its first child that counts is the value, and a root
    // with no such child gives an absent value.
    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling())
        if (!IsBlankText(child)) return ReadXmlNode(child, 0);
    return {};
}

plistType ORVPlist::getPlistType(std::istream& pStream) {
    char header[8] = {};
    pStream.read(header, sizeof header);
    return pStream.gcount() == 8 && std::string_view(header, 8) == "bplist00" ? plistType::Binary : plistType::Xml;
}

PlistValue ORVPlist::readPlist(std::istream& pStream, plistType pType) {
    if (pType == plistType::Auto) {
        pType = getPlistType(pStream);
        // Input shorter than eight bytes leaves the stream failed, and seekg does nothing on a
        // failed stream, so clear must come first. Auto therefore needs a seekable stream, which
        // is then read from its beginning.
        pStream.clear();
        pStream.seekg(0);
    }
    std::string bytes(std::istreambuf_iterator<char>(pStream), {});
    if (pStream.bad()) throw PlistError("Plist stream cannot be read");
    return pType == plistType::Binary ? ParseBinary(bytes) : ParseXml(bytes);
}

PlistValue ORVPlist::readPlist(const std::filesystem::path& pPath) {
    std::ifstream in(pPath, std::ios::binary);
    if (!in) throw PlistError("Cannot open " + pPath.string());
    return readPlist(in, plistType::Auto);
}

PlistValue ORVPlist::readPlistSource(std::string_view pText) {
    // substr shortens the length to what is there, so text under eight characters simply compares
    // unequal and goes to the XML parser.
    return pText.substr(0, 8) == "bplist00" ? ParseBinary(pText) : ParseXml(pText);
}

PlistValue ORVPlist::readPlist(const std::vector<std::uint8_t>& pBytes) {
    return readPlistSource(std::string_view(reinterpret_cast<const char*>(pBytes.data()), pBytes.size()));
}
