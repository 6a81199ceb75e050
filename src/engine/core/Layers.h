// Layer numbers and their names ("Default" 0, "UI" 5, "CorrectPoint" 8).
#pragma once

#include <string>
#include <string_view>

namespace engine {

class Layers {
public:
    static constexpr int Default = 0;
    static constexpr int UI = 5;
    static constexpr int CorrectPoint = 8;
    static constexpr int Count = 32;

    // The layer with that name, or -1.
    static int NameToLayer(std::string_view pName);
    static std::string LayerToName(int pLayer);
    static int Mask(int pLayer) { return pLayer >= 0 && pLayer < Count ? (1 << pLayer) : 0; }
};

} // namespace engine
