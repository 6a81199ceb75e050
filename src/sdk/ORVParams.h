// Built-in defaults of the remote-configuration keys, by key name.
#pragma once

#include <map>
#include <string>

#include "sdk/ORVEnums.h"

class ORVParams {
public:
    // Key name → default value as text (integers in decimal). Built once on first use.
    static const std::map<std::string, std::string>& OnlineParamDic();
    static std::string Default(ORVParamKey pKey);
};
