/*
 * Turns spreadsheet cell texts into numbers without throwing. Both converters trim the text first,
 * then accept it only if the parser consumed all of it.
 */
#include "foundation/DataBase.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace {
std::string_view Trimmed(const std::string& pText) {
    std::string_view view(pText);
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
    while (!view.empty() && blank(view.front()))
        view.remove_prefix(1);
    while (!view.empty() && blank(view.back()))
        view.remove_suffix(1);
    // from_chars takes '-' but not '+'.
    if (view.size() > 1 && view.front() == '+' && view[1] != '-' && view[1] != '+') view.remove_prefix(1);
    return view;
}
} // namespace

namespace DataCell {

const std::string& Text(const DataRow& pRow, size_t pColumn) {
    // Static, so the returned reference stays valid after the call.
    static const std::string sEmpty;
    return pColumn < pRow.size() ? pRow[pColumn] : sEmpty;
}

int ToInt(const std::string& pText) {
    std::string_view view = Trimmed(pText);
    int value = 0;
    auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), value);
    // Requiring the end of the text rejects partial matches: "12a" and "3.5" give 0, as does a
    // number too large for int.
    return error == std::errc() && end == view.data() + view.size() && !view.empty() ? value : 0;
}

float ToFloat(const std::string& pText) {
    std::string_view view = Trimmed(pText);
    float value = 0;
    auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), value);
    bool whole = error == std::errc() && end == view.data() + view.size() && !view.empty();
    // from_chars also accepts "inf" and "nan"; the finite test turns those into 0.
    return whole && std::isfinite(value) ? value : 0;
}

} // namespace DataCell
