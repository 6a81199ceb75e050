/*
 * Keeps small values in the settings store under a common key prefix and converts dates to text
 * and back. The two savers write and flush, and the flag and date helpers go through them, so the
 * store is the only state shared between calls. SaveCurrTime2Settings writes the layout that
 * ParseDateTime tries first, which is how GetDateTimeFromSettings can read it back.
 */
#include "monetisation/ORVUtils.h"

#include <iomanip>
#include <sstream>

#include "engine/io/DeviceServices.h"
#include "engine/io/SettingsStore.h"
#include "sdk/ORVDebugger.h"
#include "sdk/ORVParams.h"

namespace {
std::string Prefixed(const std::string& pKey) { return std::string(ORVIK_PREFIX) + pKey; }

std::tm LocalNow() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

// tm_year counts from 1900 and tm_mon from 0, so the fields 90, 0, 1 mean 1 January 1990.
std::tm FallbackDate() {
    std::tm date{};
    date.tm_year = 1990 - 1900;
    date.tm_mon = 0;
    date.tm_mday = 1;
    date.tm_isdst = -1;
    return date;
}

// pOut is written only on success, so a failed format leaves it untouched for the next try.
bool TryFormat(const std::string& pText, const char* pFormat, std::tm& pOut) {
    std::istringstream stream(pText);
    std::tm parsed{};
    stream >> std::get_time(&parsed, pFormat);
    if (stream.fail()) return false;
    // Trailing blanks are accepted, but other leftover text fails the format: "%m/%d/%Y" rejects
    // "01/02/2024 10:00:00" because the time remains unread.
    stream >> std::ws;
    if (!stream.eof()) return false;
    // Round-trip through mktime to reject impossible dates (31 February).
    std::tm check = parsed;
    // With the zero left by initialisation, mktime would take the time as standard time. In a zone
    // with summer time, 07/01/2024 23:30 would then become 00:30 on 2 July and be rejected as an
    // impossible date.
    check.tm_isdst = -1;
    if (std::mktime(&check) == -1 || check.tm_mday != parsed.tm_mday || check.tm_mon != parsed.tm_mon) return false;
    // The caller gets the fields as read, not mktime's normalised copy; -1 leaves the summer time
    // question to a later mktime.
    parsed.tm_isdst = -1;
    pOut = parsed;
    return true;
}
} // namespace

int ORVUtils::GetSettingsIntByKey(const std::string& pKey, int pDefault) {
    return engine::SettingsStore::GetInt(Prefixed(pKey), pDefault);
}

std::string ORVUtils::GetSettingsStringByKey(const std::string& pKey, const std::string& pDefault) {
    return engine::SettingsStore::GetString(Prefixed(pKey), pDefault);
}

void ORVUtils::SaveSettingsIntByKeyValue(const std::string& pKey, int pValue) {
    engine::SettingsStore::SetInt(Prefixed(pKey), pValue);
    engine::SettingsStore::Save();
}

void ORVUtils::SaveSettingsStringByKeyValue(const std::string& pKey, const std::string& pValue) {
    engine::SettingsStore::SetString(Prefixed(pKey), pValue);
    engine::SettingsStore::Save();
}

// Reads before it writes, and stores 1 on each call. The key must not double as a normal setting,
// since its value would be overwritten.
bool ORVUtils::IfFirstCheckSettings(const std::string& pKey) {
    int value = GetSettingsIntByKey(pKey, 0);
    SaveSettingsIntByKeyValue(pKey, 1);
    return value == 0;
}

std::string ORVUtils::FormatDateTime(const std::tm& pTime) {
    std::ostringstream out;
    out << std::put_time(&pTime, "%m/%d/%Y %H:%M:%S");
    return out.str();
}

bool ORVUtils::ParseDateTime(const std::string& pText, std::tm& pOut) {
    for (const char* format : {"%m/%d/%Y %H:%M:%S", "%Y-%m-%d %H:%M:%S", "%m/%d/%Y", "%Y-%m-%d"})
        if (TryFormat(pText, format, pOut)) return true;
    return false;
}

void ORVUtils::SaveCurrTime2Settings(const std::string& pKey) {
    SaveSettingsStringByKeyValue(pKey, FormatDateTime(LocalNow()));
}

void ORVUtils::SaveCurrTime2SettingsWithStringDate(const std::string& pKey, const std::string& pDate) {
    SaveSettingsStringByKeyValue(pKey, pDate);
}

// An empty text falls back silently, as for a key not yet written; only text that fails to parse
// is logged.
std::tm ORVUtils::GetDateTimeFromSettings(const std::string& pKey) {
    std::string text = GetSettingsStringByKey(pKey, "");
    if (text.empty()) return FallbackDate();
    std::tm parsed{};
    if (ParseDateTime(text, parsed)) return parsed;
    ORVDebugger::LogError("stored date of " + Prefixed(pKey) + " cannot be read: '" + text + "'; using 01/01/1990");
    return FallbackDate();
}

// Both bounds are exclusive, and NaN fails both comparisons, so it equals nothing.
bool ORVUtils::equalDouble(double a, double b) {
    double difference = a - b;
    return difference > -0.000001 && difference < 0.000001;
}

// Neighbouring floats near 100 lie about 0.0000076 apart, so at that size only identical values
// count as equal.
bool ORVUtils::FloatEqual(float a, float b) {
    double difference = static_cast<double>(a - b);
    return difference > -0.000001 && difference < 0.000001;
}

std::string ORVUtils::GetTodayDataStr() {
    std::tm now = LocalNow();
    std::ostringstream out;
    out << std::put_time(&now, "%Y-%m-%d");
    return out.str();
}

void ORVUtils::OpenBrowserUrl(const std::string& pUrl) { engine::DeviceServices::OpenURL(pUrl); }
