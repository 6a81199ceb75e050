// The audio device of the running engine: voices on mixer channels, the global pause, playback timing.
#pragma once

#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

class AudioSource;

// One engine's audio. It is opened on first use (a hidden object kept across scene loads owns it)
// and closed with the engine's world. When no device can be opened it runs silent: every voice,
// volume and pause is still tracked, so the game and the tests behave the same.
// Playback time is the engine's unscaled frame time; a voice that is not looped ends when it
// has run its clip's length, and the mixer channel is then halted so the two never disagree.
// A source's own clip (not a one-shot) of at least kStreamFromSeconds goes to the mixer's music stream, which
// decodes as it plays, while that stream is free; everything else is decoded whole once and mixed on a channel.
// A streamed voice still holds a channel number, and MixerChannel reports the stream's state for it.
class AudioSystem final : public EngineSystem {
public:
    static constexpr int kInitialChannels = 16;
    static constexpr int kMaxChannels = 256;
    static constexpr double kStreamFromSeconds = 3.0;

    struct VoiceInfo {
        int id = 0;
        const AudioSource* source = nullptr;
        AudioClipPtr clip;
        float volume = 1; // 0..1, as sent to the channel
        bool loop = false;
        bool oneShot = false;
        bool streamed = false; // on the mixer's music stream
        int channel = -1;
        double position = 0; // seconds into the clip
    };
    // What the mixer itself reports for a channel.
    struct MixerChannelState {
        bool playing = false;
        bool paused = false;
        int volume = 0; // 0..128
    };

    // The running engine's audio, opened now if it was not. Needs a running engine.
    static AudioSystem& Get();
    // The running engine's audio when it is open, else nullptr (never opens it).
    static AudioSystem* Find();

    ~AudioSystem() override;

    bool DeviceOpen() const { return mDeviceOpen; }
    const std::string& DeviceDescription() const { return mDeviceDescription; }

    void SetPaused(bool pPaused);
    bool Paused() const { return mPaused; }

    // Starts a clip on a free channel; 0 when it cannot start (no clip, no free channel).
    int Play(const AudioSource* pSource, const AudioClipPtr& pClip, float pVolume, bool pLoop, bool pOneShot);
    void Stop(int pVoice);
    void SetVolume(int pVoice, float pVolume);
    bool IsActive(int pVoice) const { return mVoices.count(pVoice) != 0; }
    const VoiceInfo* Voice(int pVoice) const;
    // Every sounding voice, in the order they started.
    std::vector<VoiceInfo> Voices() const;
    int ChannelCount() const { return static_cast<int>(mChannelVoice.size()); }
    // None when the device is closed or the channel does not exist.
    std::optional<MixerChannelState> MixerChannel(int pChannel) const;

    // Decodes pClip on a worker for the channel it is later played on, so that its first play does not decode it;
    // nothing when the device is closed or the clip is decoded or on its way. A play meanwhile waits for it.
    void DecodeAhead(const AudioClipPtr& pClip);
    bool IsDecoding(const AudioClipPtr& pClip) const { return pClip && mDecoding.count(pClip.get()) != 0; }

    // Advances every voice by the frame's unscaled time (the time since the previous frame).
    void BeginFrame() override;

private:
    friend class AudioSystemHost;
    AudioSystem();
    void Open();
    void Close();
    int AcquireChannel();
    void EndVoice(int pVoice, bool pHaltChannel);
    Mix_Chunk* ChunkFor(const AudioClipPtr& pClip);
    Mix_Music* StreamFor(const AudioClipPtr& pClip);
    // Starts pVoice on the music stream; false when the stream cannot take it (the caller uses a channel).
    bool StartStream(VoiceInfo& pVoice);

    struct DecodedClip {
        AudioClipPtr clip; // keeps the key alive
        Mix_Chunk* chunk = nullptr;
    };

    bool mDeviceOpen = false;
    bool mSubsystemStarted = false;
    bool mPaused = false;
    std::string mDeviceDescription;
    int mNextVoice = 1;
    std::unordered_map<int, VoiceInfo> mVoices;
    std::vector<int> mChannelVoice; // voice id per channel, 0 when free
    std::unordered_map<const AudioClip*, DecodedClip> mDecoded;
    struct WorkerDecode {
        Mix_Chunk* chunk = nullptr;
        std::string error; // why it could not be decoded
    };
    struct DecodingClip {
        AudioClipPtr clip; // keeps the key and the bytes the worker reads alive
        std::future<WorkerDecode> decoded;
    };
    std::unordered_map<const AudioClip*, DecodingClip> mDecoding;
    // Takes in the worker's decode of pClip, waiting for it, into mDecoded.
    void JoinDecode(const AudioClip* pClip);
    struct StreamedClip {
        AudioClipPtr clip; // keeps the key and the bytes the stream reads alive
        Mix_Music* music = nullptr;
    };
    std::unordered_map<const AudioClip*, StreamedClip> mStreams;
    int mStreamVoice = 0; // the voice on the music stream, 0 when it is free
};

} // namespace engine
