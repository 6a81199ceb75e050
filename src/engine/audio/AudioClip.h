// A sound loaded from the assets (WAV or Ogg Vorbis): its encoded bytes and its length.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioClip;
using AudioClipPtr = std::shared_ptr<AudioClip>;

class AudioClip {
public:
    // By resource path: "Audio/BGM" finds Audio/BGM.ogg, else Audio/BGM.wav; a path with one of
    // these extensions is taken as it stands. Cached until the resources are unloaded.
    // None, logged as an error, for a missing or unreadable file.
    static AudioClipPtr Load(std::string_view pPath);
    // From encoded bytes; none, logged as an error, when they are neither WAV nor Ogg Vorbis.
    static AudioClipPtr FromMemory(std::string pName, std::vector<std::uint8_t> pBytes);

    const std::string& Name() const { return mName; }
    const std::vector<std::uint8_t>& Bytes() const { return mBytes; }
    int SampleRate() const { return mSampleRate; }
    int Channels() const { return mChannels; }
    std::int64_t Frames() const { return mFrames; }
    // Seconds.
    double Length() const { return mSampleRate > 0 ? static_cast<double>(mFrames) / mSampleRate : 0.0; }

private:
    AudioClip() = default;
    std::string mName;
    std::vector<std::uint8_t> mBytes;
    int mSampleRate = 0;
    int mChannels = 0;
    std::int64_t mFrames = 0;
};

// Builds a 16-bit PCM WAV file in memory (tests and generated tones).
std::vector<std::uint8_t> MakeWav(const std::vector<std::int16_t>& pSamples, int pSampleRate, int pChannels = 1);

} // namespace engine
