/*
 * Reads and writes the text table as JSON and looks texts up in it. The static GetText and
 * CurrentLanguage work through the loaded asset and have fallbacks for when there is none. Text
 * asks LangType for the language at each lookup, so a changed setting affects the next call but
 * not strings already handed out.
 */
#include "ui/widgets/LanguageConfig.h"

#include <array>
#include <stdexcept>
#include <utility>

#include "engine/core/Log.h"

namespace {
constexpr std::array<std::pair<LanguageType, const char*>, 3> kLanguageNames{
    {{LanguageType::Chinese, "Chinese"}, {LanguageType::English, "English"}, {LanguageType::Japanese, "Japanese"}}};
} // namespace

void to_json(nlohmann::json& pJson, LanguageType pType) {
    for (const auto& [type, name] : kLanguageNames)
        if (type == pType) pJson = name;
}

// Throws std::invalid_argument for a non-string as well as for an unknown name; the LanguageItem
// reader relies on that type to skip a single text.
void from_json(const nlohmann::json& pJson, LanguageType& pType) {
    if (pJson.is_string())
        for (const auto& [type, name] : kLanguageNames)
            if (pJson.get_ref<const std::string&>() == name) {
                pType = type;
                return;
            }
    throw std::invalid_argument("unknown language " + pJson.dump());
}

void to_json(nlohmann::json& pJson, const LanguageItem& pItem) {
    pJson = nlohmann::json{{"Key", pItem.Key}, {"LangStrs", pItem.LangStrs}};
}

void from_json(const nlohmann::json& pJson, LanguageItem& pItem) {
    // Filled apart from pItem, so an exception leaves the caller's item as it was.
    LanguageItem item;
    item.Key = pJson.value("Key", std::string());
    if (auto texts = pJson.find("LangStrs"); texts != pJson.end()) {
        // A missing LangStrs gives an item without texts, but one that is not an array makes
        // get_ref throw, and that error leaves this function.
        for (const nlohmann::json& text : texts->get_ref<const nlohmann::json::array_t&>()) {
            try {
                item.LangStrs.push_back(text.get<LangString>());
            } catch (const std::invalid_argument& e) {
                engine::Log::Error("Language table: key \"" + item.Key + "\": " + e.what() + ", text skipped");
            }
        }
    }
    pItem = std::move(item);
}

#include "engine/io/Device.h"

LanguageType LanguageConfig::LangType() const {
    // The debug language overrides the device's, whatever that is.
    if (IsDebug) return DebugLang;
    switch (engine::Device::Language()) {
    case engine::SystemLanguage::Chinese:
        return LanguageType::Chinese;
    case engine::SystemLanguage::Japanese:
        return LanguageType::Japanese;
    // Covers English devices too, so they get DefaultLang rather than a fixed English.
    default:
        return DefaultLang;
    }
}

std::string LanguageConfig::Text(std::string_view pKey) const {
    for (const LanguageItem& item : Items) {
        // The first item with the key decides; later duplicates are never reached.
        if (item.Key != pKey) continue;
        LanguageType language = LangType();
        for (const LangString& text : item.LangStrs) {
            if (text.LangType != language) continue;
            std::string result = text.LString;
            // Works on a copy, so the table keeps its marks: "Well#done" is returned as two lines.
            for (char& c : result)
                if (c == '#') c = '\n';
            return result;
        }
        // The key exists but has no text in this language; no other language is tried.
        return item.Key;
    }
    return std::string(pKey);
}

std::string LanguageConfig::GetText(std::string_view pKey) {
    const LanguageConfig* config = Instance();
    return config ? config->Text(pKey) : std::string(pKey);
}

LanguageType LanguageConfig::CurrentLanguage() {
    const LanguageConfig* config = Instance();
    if (config) return config->LangType();
    // DefaultLang lives in the asset, so without one the fallback is a fixed English.
    switch (engine::Device::Language()) {
    case engine::SystemLanguage::Chinese:
        return LanguageType::Chinese;
    case engine::SystemLanguage::Japanese:
        return LanguageType::Japanese;
    default:
        return LanguageType::English;
    }
}
