// Helpers of the SDK layer: prefixed keys in the settings store, stored dates, float comparison, URLs.
#pragma once

#include <ctime>
#include <string>

class ORVUtils {
public:
    // Keys are stored as "Orvik_" + key.
    static int GetSettingsIntByKey(const std::string& pKey, int pDefault);
    static std::string GetSettingsStringByKey(const std::string& pKey, const std::string& pDefault);
    // Written and flushed at once.
    static void SaveSettingsIntByKeyValue(const std::string& pKey, int pValue);
    static void SaveSettingsStringByKeyValue(const std::string& pKey, const std::string& pValue);
    // True the first time it is asked for a key, false ever after.
    static bool IfFirstCheckSettings(const std::string& pKey);
    // Stores the local date and time now ("MM/dd/yyyy HH:mm:ss"), or the given text.
    static void SaveCurrTime2Settings(const std::string& pKey);
    static void SaveCurrTime2SettingsWithStringDate(const std::string& pKey, const std::string& pDate);
    // The stored date and time; missing, empty or unreadable text gives 1 January 1990, 00:00:00.
    static std::tm GetDateTimeFromSettings(const std::string& pKey);
    // |a - b| < 0.000001 (the float form subtracts in single precision).
    static bool equalDouble(double a, double b);
    static bool FloatEqual(float a, float b);
    // Today's local date, "yyyy-MM-dd".
    static std::string GetTodayDataStr();
    static void OpenBrowserUrl(const std::string& pUrl);

    static std::string FormatDateTime(const std::tm& pTime);
    // Parses "MM/dd/yyyy HH:mm:ss" or "yyyy-MM-dd HH:mm:ss" (the time part optional); false on anything else.
    static bool ParseDateTime(const std::string& pText, std::tm& pOut);
};
