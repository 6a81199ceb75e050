/*
 * Reads the audio configuration from JSON, turning clip paths into loaded clips grouped by sound
 * kind. Errors are contained by level: a bad clip is skipped, a bad pack is dropped, and a missing
 * or malformed pack list throws to the asset loader.
 */
#include "foundation/AudioConfig.h"

#include <stdexcept>
#include <string>

#include "engine/core/Log.h"

namespace {
AudioClipType ReadType(const nlohmann::json& pValue) {
    std::optional<AudioClipType> type;
    if (pValue.is_string())
        type = ParseAudioClipType(pValue.get<std::string>());
    else if (pValue.is_number_integer())
        type = AudioClipTypeFromValue(pValue.get<int>());
    // Reached with no type for an unknown name, an unknown number or any other JSON type.
    if (!type) throw std::invalid_argument("myType " + pValue.dump() + " is no AudioClipType");
    return *type;
}
} // namespace

void from_json(const nlohmann::json& pJson, AudioPack& pPack) {
    pPack.myType = ReadType(pJson.at("myType"));
    // A fresh list, so that refilling a pack does not alter one already shared with another
    // holder.
    pPack.myClips = std::make_shared<AudioClipList>();
    const nlohmann::json& clips = pJson.at("myClips");
    if (!clips.is_array()) throw std::invalid_argument("myClips is not a list");
    for (const auto& path : clips) {
        if (!path.is_string()) {
            engine::Log::Error("AudioConfig: clip " + path.dump() + " of " +
                               std::string(AudioClipTypeName(pPack.myType)) + " is not a resource path");
            continue;
        }
        // Null clips stay out of the list, so its users need not test the entries.
        if (auto clip = engine::AudioClip::Load(path.get<std::string>())) pPack.myClips->push_back(std::move(clip));
    }
}

void from_json(const nlohmann::json& pJson, AudioConfig& pConfig) {
    const nlohmann::json& packs = pJson.at("AudioPacks");
    if (!packs.is_array()) throw std::invalid_argument("AudioPacks is not a list");
    pConfig.AudioPacks.clear();
    for (size_t i = 0; i < packs.size(); ++i) {
        // Catching inside the loop limits a failure to its own pack.
        try {
            pConfig.AudioPacks.push_back(packs[i].get<AudioPack>());
        } catch (const std::exception& e) {
            engine::Log::Error("AudioConfig: pack " + std::to_string(i) + " left out: " + e.what());
        }
    }
}
