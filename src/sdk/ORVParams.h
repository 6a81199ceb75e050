// Built-in defaults of the remote-configuration keys, by key name.
#pragma once

#include <map>
#include <string>
#include <variant>

#include "sdk/ORVEnums.h"
#include "sdk/ORVStringEvent.h"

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
