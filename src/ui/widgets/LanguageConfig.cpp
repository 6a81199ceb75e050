#include "ui/widgets/LanguageConfig.h"

#include "engine/io/Device.h"

LanguageType LanguageConfig::LangType() const {
    if (IsDebug) return DebugLang;
    switch (engine::Device::Language()) {
    case engine::SystemLanguage::Chinese:
        return LanguageType::Chinese;
    case engine::SystemLanguage::Japanese:
        return LanguageType::Japanese;
    default:
        return DefaultLang;
    }
}

std::string LanguageConfig::Text(std::string_view pKey) const {
    for (const LanguageItem& item : Items) {
        if (item.Key != pKey) continue;
        LanguageType language = LangType();
        for (const LangString& text : item.LangStrs) {
            if (text.LangType != language) continue;
            std::string result = text.LString;
            for (char& c : result)
                if (c == '#') c = '\n';
            return result;
        }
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
    switch (engine::Device::Language()) {
    case engine::SystemLanguage::Chinese:
        return LanguageType::Chinese;
    case engine::SystemLanguage::Japanese:
        return LanguageType::Japanese;
    default:
        return LanguageType::English;
    }
}
