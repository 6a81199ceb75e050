/*
 * Converts sound kinds to and from their names and numbers by searching one small table, so the
 * three lookups cannot disagree. A new kind needs a row here and a larger array size.
 */
#include "foundation/AudioClipType.h"

#include <array>
#include <utility>

namespace {
constexpr std::array<std::pair<AudioClipType, std::string_view>, 6> kNames{{
    {AudioClipType::None, "None"},
    {AudioClipType::BGM, "BGM"},
    {AudioClipType::Wrong, "Wrong"},
    {AudioClipType::Right, "Right"},
    {AudioClipType::GetCoin, "GetCoin"},
    {AudioClipType::PrizeWheel, "PrizeWheel"},
}};
} // namespace

std::string_view AudioClipTypeName(AudioClipType pType) {
    for (auto& [type, name] : kNames)
        if (type == pType) return name;
    return {};
}

std::optional<AudioClipType> ParseAudioClipType(std::string_view pName) {
    for (auto& [type, name] : kNames)
        if (name == pName) return type;
    return std::nullopt;
}

// Casting an arbitrary int would let undeclared values through; here 5 gives no result, while -1
// is a valid match for None.
std::optional<AudioClipType> AudioClipTypeFromValue(int pValue) {
    for (auto& [type, name] : kNames)
        if (static_cast<int>(type) == pValue) return type;
    return std::nullopt;
}
