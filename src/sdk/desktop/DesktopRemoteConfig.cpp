/*
 * Keeps JSON values by key and answers typed questions about them. Load lays two sources over each
 * other through Apply, and each getter looks up its key, converts the value and falls back to the
 * caller's default. IntOf is the number conversion that GetInt and GetBool share; WarnOnce keeps a
 * key that is asked for often from filling the log.
 */
#include "sdk/desktop/DesktopRemoteConfig.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/io/Resources.h"

namespace {
// Accepts text only when all of it is a number that fits: "12" gives 12, while "12a", " 12", ""
// and "3000000000" give nothing.
std::optional<int> IntOf(const nlohmann::json& pValue) {
    if (pValue.is_number_integer()) {
        long long v = pValue.get<long long>();
        if (v >= INT32_MIN && v <= INT32_MAX) return static_cast<int>(v);
        return std::nullopt;
    }
    if (pValue.is_string()) {
        const std::string& text = pValue.get_ref<const std::string&>();
        int v = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        if (ec == std::errc() && end == text.data() + text.size() && !text.empty()) return v;
    }
    return std::nullopt;
}
} // namespace

DesktopRemoteConfig DesktopRemoteConfig::Load(const std::filesystem::path& pDataDir) {
    DesktopRemoteConfig config;
    if (auto shipped = engine::Resources::LoadJson(kAssetPath)) config.Apply(*shipped, kAssetPath);
    std::filesystem::path file = pDataDir / kFileName;
    std::error_code ec;
    if (!pDataDir.empty() && std::filesystem::exists(file, ec)) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        // With exceptions off, malformed text comes back as a discarded value, tested below
        // together with the stream's state.
        auto json = nlohmann::json::parse(text.str(), nullptr, false);
        if (!in || json.is_discarded())
            engine::Log::Warning(file.string() + ": cannot be read as JSON; the shipped remote configuration applies");
        else
            config.Apply(json, file.string());
    }
    return config;
}

void DesktopRemoteConfig::Apply(const nlohmann::json& pValues, const std::string& pSource) {
    if (!pValues.is_object()) {
        engine::Log::Warning(pSource + ": remote configuration is not a JSON object; ignored");
        return;
    }
    for (auto& [key, value] : pValues.items()) {
        mValues[key] = value;
        // A replaced value may be unusable in its own way, so it gets a warning of its own.
        mWarned.erase(key);
    }
}

void DesktopRemoteConfig::WarnOnce(const std::string& pKey, const char* pType) {
    if (!mWarned.insert(pKey).second) return;
    engine::Log::Warning("Remote configuration \"" + pKey + "\" = " + mValues[pKey].dump() + " is not " + pType +
                         "; the default is used");
}

int DesktopRemoteConfig::GetInt(const std::string& pKey, int pDefault) {
    auto it = mValues.find(pKey);
    if (it == mValues.end()) return pDefault;
    if (auto v = IntOf(it->second)) return *v;
    WarnOnce(pKey, "an integer");
    return pDefault;
}

std::string DesktopRemoteConfig::GetString(const std::string& pKey, const std::string& pDefault) {
    auto it = mValues.find(pKey);
    if (it == mValues.end()) return pDefault;
    if (it->second.is_string()) return it->second.get<std::string>();
    // A whole number also answers as text: 5 becomes "5".
    if (it->second.is_number_integer()) return std::to_string(it->second.get<long long>());
    WarnOnce(pKey, "a text");
    return pDefault;
}

bool DesktopRemoteConfig::GetBool(const std::string& pKey, bool pDefault) {
    auto it = mValues.find(pKey);
    if (it == mValues.end()) return pDefault;
    if (it->second.is_boolean()) return it->second.get<bool>();
    // 1 and "1" are true, 0 and "0" false, and any other whole number is true. The text "true" is
    // no number, so it ends in the warning and the default.
    if (auto v = IntOf(it->second)) return *v != 0;
    WarnOnce(pKey, "a switch (0, 1, true or false)");
    return pDefault;
}
