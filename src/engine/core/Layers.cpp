/*
 * Translates between layer numbers and names through one fixed table.
 */
#include "engine/core/Layers.h"

#include <array>

namespace engine {

namespace {
// Entries past the nine listed are empty, as are the unnamed layers between them.
constexpr std::array<std::string_view, Layers::Count> kNames = {
    "Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", "", "CorrectPoint",
};
} // namespace

int Layers::NameToLayer(std::string_view pName) {
    // Without this test an empty name would match layer 3, the first unnamed one.
    if (pName.empty()) return -1;
    for (int i = 0; i < Count; ++i)
        if (kNames[static_cast<size_t>(i)] == pName) return i;
    return -1;
}

std::string Layers::LayerToName(int pLayer) {
    if (pLayer < 0 || pLayer >= Count) return {};
    return std::string(kNames[static_cast<size_t>(pLayer)]);
}

} // namespace engine
