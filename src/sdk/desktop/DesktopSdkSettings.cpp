/*
 * Builds the SDK settings by laying the values of a JSON file over the built-in defaults. Load
 * reads and parses the file and passes the result to FromJson, which looks up each key in a table
 * of readers. A reader checks the value and writes its field only when the check passes, so one
 * bad entry costs a warning and the remaining keys still apply.
 */
#include "sdk/desktop/DesktopSdkSettings.h"

#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "engine/core/Log.h"

namespace {
using Json = nlohmann::json;

// Reads one key into its field; false when the value has the wrong type or range.
using Reader = std::function<bool(DesktopSdkSettings&, const Json&)>;

Reader Text(std::string DesktopSdkSettings::*pField) {
    return [pField](DesktopSdkSettings& s, const Json& v) {
        if (!v.is_string()) return false;
        s.*pField = v.get<std::string>();
        return true;
    };
}

// The range is inclusive: 0 and 3600 pass, while -1 and 3601 are refused and leave the field
// untouched.
Reader Seconds(float DesktopSdkSettings::*pField) {
    return [pField](DesktopSdkSettings& s, const Json& v) {
        if (!v.is_number() || v.get<double>() < 0 || v.get<double>() > 3600) return false;
        s.*pField = v.get<float>();
        return true;
    };
}

// The member pointer selects a whole placement, but only its loadSeconds is written; fillRate has
// its own key.
Reader FillSeconds(DesktopAdFill DesktopSdkSettings::*pFill) {
    return [pFill](DesktopSdkSettings& s, const Json& v) {
        if (!v.is_number() || v.get<double>() < 0 || v.get<double>() > 3600) return false;
        (s.*pFill).loadSeconds = v.get<float>();
        return true;
    };
}

// The rate is a fraction, not a percentage: 0.25 is accepted and 25 is refused.
Reader FillRate(DesktopAdFill DesktopSdkSettings::*pFill) {
    return [pFill](DesktopSdkSettings& s, const Json& v) {
        if (!v.is_number() || v.get<double>() < 0 || v.get<double>() > 1) return false;
        (s.*pFill).fillRate = v.get<float>();
        return true;
    };
}

// The table is built on the first call and shared afterwards. A key without an entry here is
// reported by FromJson as unknown.
const std::map<std::string, Reader>& Readers() {
    static const std::map<std::string, Reader> readers = {
        {"sdk", Text(&DesktopSdkSettings::sdk)},
        {"channel", Text(&DesktopSdkSettings::channel)},
        {"userSource",
         [](DesktopSdkSettings& s, const Json& v) {
             if (!v.is_string() || (v != "organic" && v != "acquired")) return false;
             s.userSource = v.get<std::string>();
             return true;
         }},
        {"userSourceSeconds", Seconds(&DesktopSdkSettings::userSourceSeconds)},
        {"interstitialLoadSeconds", FillSeconds(&DesktopSdkSettings::interstitial)},
        {"interstitialFillRate", FillRate(&DesktopSdkSettings::interstitial)},
        {"rewardedLoadSeconds", FillSeconds(&DesktopSdkSettings::rewarded)},
        {"rewardedFillRate", FillRate(&DesktopSdkSettings::rewarded)},
        {"nativeLoadSeconds", FillSeconds(&DesktopSdkSettings::native)},
        {"nativeFillRate", FillRate(&DesktopSdkSettings::native)},
        {"interstitialCloseSeconds", Seconds(&DesktopSdkSettings::interstitialCloseSeconds)},
        {"rewardedSeconds", Seconds(&DesktopSdkSettings::rewardedSeconds)},
        {"seed",
         [](DesktopSdkSettings& s, const Json& v) {
             // The parser stores non-negative integers as unsigned, so 7 passes while -1 and 7.0
             // are refused.
             if (!v.is_number_unsigned()) return false;
             s.seed = v.get<unsigned>();
             return true;
         }},
        {"privacyUrl", Text(&DesktopSdkSettings::privacyUrl)},
        {"termsUrl", Text(&DesktopSdkSettings::termsUrl)},
        {"reviewUrl", Text(&DesktopSdkSettings::reviewUrl)},
        {"moreGamesUrl", Text(&DesktopSdkSettings::moreGamesUrl)},
        {"storeOutcome",
         [](DesktopSdkSettings& s, const Json& v) {
             // The type is tested first because get would throw on a non-string; that case and an
             // unrecognised name both end as an empty optional.
             auto outcome = v.is_string() ? engine::DesktopStore::ParseOutcome(v.get<std::string>()) : std::nullopt;
             if (!outcome) return false;
             s.storeOutcome = *outcome;
             return true;
         }},
        {"storePrice", Text(&DesktopSdkSettings::storePrice)},
    };
    return readers;
}
} // namespace

DesktopSdkSettings DesktopSdkSettings::FromJson(const nlohmann::json& pJson, const std::string& pSource) {
    DesktopSdkSettings settings;
    if (!pJson.is_object()) {
        engine::Log::Warning(pSource + ": not a JSON object; the built-in SDK settings apply");
        return settings;
    }
    for (auto& [key, value] : pJson.items()) {
        auto reader = Readers().find(key);
        if (reader == Readers().end()) {
            engine::Log::Warning(pSource + ": unknown key \"" + key + "\" is ignored");
            continue;
        }
        // With {"rewardedSeconds": -1, "storePrice": "$1"}, the first key warns and stays at 5,
        // and the second is still applied.
        if (!reader->second(settings, value))
            engine::Log::Warning(pSource + ": \"" + key + "\" has a bad value " + value.dump() +
                                 "; the default is kept");
    }
    return settings;
}

DesktopSdkSettings DesktopSdkSettings::Load(const std::filesystem::path& pDataDir) {
    std::filesystem::path file = pDataDir / kFileName;
    std::error_code ec;
    // With the error code this overload does not throw, so a path that cannot be examined counts
    // as absent: defaults, no warning.
    if (!std::filesystem::exists(file, ec)) return {};
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // Parsing without exceptions marks bad text as discarded, and a file that did not open gets
    // the same mark, so one check handles both. An empty file lands there too.
    nlohmann::json json =
        in ? nlohmann::json::parse(text.str(), nullptr, false) : nlohmann::json(nlohmann::json::value_t::discarded);
    if (json.is_discarded()) {
        engine::Log::Warning(file.string() + ": cannot be read as JSON; the built-in SDK settings apply");
        return {};
    }
    return FromJson(json, file.string());
}
