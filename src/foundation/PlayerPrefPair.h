// A configuration entry as the SDK configuration loader returns it: a key and a value of any type.
#pragma once

#include <any>
#include <string>

class PlayerPrefPair {
public:
    PlayerPrefPair() = default;
    PlayerPrefPair(std::string pKey, std::any pValue) : mKey(std::move(pKey)), mValue(std::move(pValue)) {}

    const std::string& Key() const { return mKey; }
    void SetKey(std::string pKey) { mKey = std::move(pKey); }
    const std::any& Value() const { return mValue; }
    void SetValue(std::any pValue) { mValue = std::move(pValue); }

private:
    std::string mKey;
    std::any mValue;
};
