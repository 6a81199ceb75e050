// The game's text table: strings by key in Chinese, English and Japanese, chosen by the device language.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/ConfigBase.h"

enum class LanguageType { Chinese = 0, English = 1, Japanese = 2 };

// By name ("Chinese", "English", "Japanese"); any other name is refused with an error naming it.
void to_json(nlohmann::json& pJson, LanguageType pType);
void from_json(const nlohmann::json& pJson, LanguageType& pType);

struct LangString {
    LanguageType LangType = LanguageType::English;
    std::string LString;
};

struct LanguageItem {
    std::string Key;
    std::vector<LangString> LangStrs;
};

NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(LangString, LangType, LString)
// A text in an unknown language is skipped with an error; the item's other texts stay.
void to_json(nlohmann::json& pJson, const LanguageItem& pItem);
void from_json(const nlohmann::json& pJson, LanguageItem& pItem);

class LanguageConfig : public ConfigBase<LanguageConfig> {
public:
    static constexpr std::string_view kTypeName = "LanguageConfig";

    bool IsDebug = false;
    LanguageType DebugLang = LanguageType::English;
    LanguageType DefaultLang = LanguageType::English;
    std::vector<LanguageItem> Items;

    // The language in force, evaluated anew on every call.
    LanguageType LangType() const;
    // The text of the key in the language in force ("#" becomes a line break); the key itself when unknown.
    std::string Text(std::string_view pKey) const;

    // Text() of the loaded asset; the key itself when the asset is missing.
    static std::string GetText(std::string_view pKey);
    static LanguageType CurrentLanguage();
};

NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(LanguageConfig, IsDebug, DebugLang, DefaultLang, Items)
