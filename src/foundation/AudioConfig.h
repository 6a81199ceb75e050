// The audio configuration asset: the clips of every sound kind.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "foundation/AudioClipType.h"
#include "foundation/ConfigBase.h"

using AudioClipList = std::vector<engine::AudioClipPtr>;

struct AudioPack {
    AudioClipType myType = AudioClipType::None;
    // Shared with whoever maps the kind to it (the audio manager), never copied.
    std::shared_ptr<AudioClipList> myClips = std::make_shared<AudioClipList>();
};

class AudioConfig : public ConfigBase<AudioConfig> {
public:
    static constexpr std::string_view kTypeName = "AudioConfig";

    std::vector<AudioPack> AudioPacks;
};

// {"AudioPacks": [{"myType": "BGM" (or its value), "myClips": ["Audio/BGM", ...]}, ...]}.
// A pack with an unknown kind is left out and a clip that does not load is left out of its
// list, each with an error in the log; the rest of the asset still loads.
void from_json(const nlohmann::json& pJson, AudioPack& pPack);
void from_json(const nlohmann::json& pJson, AudioConfig& pConfig);
