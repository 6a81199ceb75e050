// The game's sound kinds, as named in the audio configuration asset.
#pragma once

#include <optional>
#include <string_view>

enum class AudioClipType { None = -1, BGM = 0, Wrong = 1, Right = 2, GetCoin = 3, PrizeWheel = 4 };

// The member's name ("BGM"); "" for a value that is no member.
std::string_view AudioClipTypeName(AudioClipType pType);
std::optional<AudioClipType> ParseAudioClipType(std::string_view pName);
std::optional<AudioClipType> AudioClipTypeFromValue(int pValue);
