// Reader of property lists in the XML and the binary ("bplist00") form, into plain values.
#pragma once

#include <cstdint>
#include <filesystem>
#include <istream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

enum class plistType { Auto = 0, Binary = 1, Xml = 2 };

// Any failure of a property-list read; no partial value is returned.
class PlistError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
// An offset, reference, size or count that points outside the data.
class PlistRangeError : public PlistError {
public:
    using PlistError::PlistError;
};

// A point in time, in milliseconds since 1970-01-01 00:00:00 UTC.
struct PlistDate {
    std::int64_t unixMilliseconds = 0;
    bool operator==(const PlistDate&) const = default;
    // ISO 8601 in UTC: "2024-05-06T07:08:09Z", with ".mmm" when there are milliseconds.
    std::string ToIso8601() const;
};

struct PlistValue;
using PlistArray = std::vector<PlistValue>;
using PlistData = std::vector<std::uint8_t>;
// Entries in the order of the file; keys are unique.
using PlistDict = std::vector<std::pair<std::string, PlistValue>>;

struct PlistValue {
    // monostate: absent (a null object).
    using Variant = std::variant<std::monostate, bool, std::int32_t, double, std::string, PlistDate, PlistData,
                                 PlistArray, PlistDict>;
    Variant value;

    PlistValue() = default;
    template <typename T>
    requires std::is_constructible_v<Variant, T&&> &&
        (!std::is_same_v<std::decay_t<T>, PlistValue>)PlistValue(T&& pValue)
        : value(std::forward<T>(pValue)) {}

    bool IsAbsent() const { return std::holds_alternative<std::monostate>(value); }
    template <typename T> const T* Get() const { return std::get_if<T>(&value); }
    // The entry of a dictionary by key, or null.
    const PlistValue* Find(std::string_view pKey) const;
    bool operator==(const PlistValue&) const = default;
};

class ORVPlist {
public:
    // Containers nested deeper than this fail instead of exhausting the stack.
    static constexpr int kMaxDepth = 512;

    static PlistValue readPlist(const std::filesystem::path& pPath);
    static PlistValue readPlistSource(std::string_view pText);
    static PlistValue readPlist(const std::vector<std::uint8_t>& pBytes);
    static PlistValue readPlist(std::istream& pStream, plistType pType);
    // "bplist00" at the start chooses Binary; consumes 8 bytes.
    static plistType getPlistType(std::istream& pStream);

    static PlistValue ParseBinary(std::string_view pBytes);
    static PlistValue ParseXml(std::string_view pText);
};
