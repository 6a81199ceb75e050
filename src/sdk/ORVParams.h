// Built-in defaults of the remote-configuration keys, by key name, and the SDK layer's constants.
#pragma once

#include <map>
#include <string>
#include <variant>

#include "sdk/ORVEnums.h"

// A remote-configuration default: a text or a 32-bit integer.
using ORVParamValue = std::variant<std::string, int>;

class ORVParams {
public:
    // Key name → built-in default. Built once on first use; the two switches follow the build's debug flag.
    static const std::map<std::string, ORVParamValue>& OnlineParamDic();
    // The default as text (integers in decimal); empty for a key without one.
    static std::string Default(ORVParamKey pKey);
    static std::string ToText(const ORVParamValue& pValue);
};

// Prefix of the SDK layer's keys in the key/value settings store.
inline constexpr const char* ORVIK_PREFIX = "Orvik_";

// Event and key names the SDK layer logs by itself.
struct ORVStringEvent {
    static constexpr const char* Event_Sort_ORVInner_ad_button_show = "ad_button_show";
    static constexpr const char* Event_Type_ORVInner_ad_position = "ad_position";
};
