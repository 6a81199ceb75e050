/*
 * Plays clips as numbered voices on SDL_mixer. Play reserves a channel slot for each voice, then
 * sounds it either as the mixer's single music stream, for a long clip that is not a one-shot, or
 * as a decoded chunk on that channel. BeginFrame advances positions by the frame clock, and that
 * clock, not the mixer, decides when a voice ends. Voices are therefore tracked and timed without
 * an audio device too. DecodeAhead moves decoding to a worker, whose result is collected when the
 * clip is first needed as a chunk or at closing.
 */
#include "engine/audio/AudioSystem.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TaskThreads.h"
#include "engine/core/World.h"

namespace engine {

namespace {
// Not an owner: the host component sets it in Adopt and clears it in Release.
AudioSystem* gActive = nullptr;

// Scales 0..1 to the mixer's 0..128, so 0.5 becomes 64.
int ToMixerVolume(float pVolume) {
    return static_cast<int>(std::lround(std::clamp(pVolume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}
// The mixer marks a paused channel with the tick count at the pause, so a pause in SDL's first millisecond (ticks 0)
// would leave the channel playing: it waits out that millisecond first.
void PauseMixerChannel(int pChannel) {
    while (SDL_GetTicks64() == 0)
        SDL_Delay(1);
    Mix_Pause(pChannel);
}
} // namespace

// Owns the engine's audio system: a hidden object kept across scene loads holds it, so the device
// closes when the engine's world is torn down.
class AudioSystemHost final : public Component {
    QB_COMPONENT(AudioSystemHost, "AudioSystemHost")
public:
    AudioSystemHost() = default;
    // A copy of the hidden object owns nothing.
    AudioSystemHost(const AudioSystemHost& pOther) : Component(pOther) {}
    ~AudioSystemHost() override { Release(); }

    void Adopt(std::unique_ptr<AudioSystem> pSystem) {
        mSystem = std::move(pSystem);
        gActive = mSystem.get();
        if (Engine* engine = Engine::TryGet()) engine->AddSystem(mSystem.get());
    }

protected:
    void OnDestroy() override { Release(); }

private:
    // Runs from both OnDestroy and the destructor; whichever comes second finds mSystem empty and
    // returns. The global pointer and the engine's registration are dropped before the object is
    // deleted, so neither is left pointing at freed memory.
    void Release() {
        if (!mSystem) return;
        if (gActive == mSystem.get()) gActive = nullptr;
        if (Engine* engine = Engine::TryGet()) engine->RemoveSystem(mSystem.get());
        mSystem.reset();
    }
    std::unique_ptr<AudioSystem> mSystem;
};

// Creates the system on first use and throws without a running engine and world. Code that must
// not create it uses Find and handles null.
AudioSystem& AudioSystem::Get() {
    if (gActive) return *gActive;
    if (!Engine::TryGet() || !World::Current()) throw std::logic_error("audio needs a running engine");
    SceneObject* object = SceneObject::Create("AudioSystem");
    object->SetHiddenInHierarchy(true);
    DontDestroyOnLoad(object);
    object->AddComponent<AudioSystemHost>()->Adopt(std::unique_ptr<AudioSystem>(new AudioSystem()));
    return *gActive;
}

AudioSystem* AudioSystem::Find() { return gActive; }

AudioSystem::AudioSystem() {
    // One slot per mixer channel, holding the id of the voice that has it, or 0 when free. It is
    // filled whether or not the device opens.
    mChannelVoice.assign(kInitialChannels, 0);
    Open();
}

AudioSystem::~AudioSystem() { Close(); }

// Failure is not fatal: mDeviceOpen stays false, mixer calls are skipped and voices run silently.
// The subsystem and the device have separate flags, so that Close undoes just what was started.
void AudioSystem::Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("Audio device cannot be opened: ") + SDL_GetError() + "; sounds stay silent");
        return;
    }
    mSubsystemStarted = true;
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0)
        Log::Warning(std::string("Audio: Ogg Vorbis decoding unavailable: ") + Mix_GetError());
    // A buffer of 1024 frames at 44100 Hz is about 23 ms of sound.
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::Warning(std::string("Audio device cannot be opened: ") + Mix_GetError() + "; sounds stay silent");
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        mSubsystemStarted = false;
        return;
    }
    mDeviceOpen = true;
    // Keeps the mixer's channel count equal to the size of mChannelVoice, whose indexes serve as
    // channel numbers.
    Mix_AllocateChannels(kInitialChannels);
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    const char* driver = SDL_GetCurrentAudioDriver();
    mDeviceDescription = std::string(driver ? driver : "?") + ", " + std::to_string(frequency) + " Hz, " +
                         std::to_string(channels) + " channels";
    Log::Info("Audio device open: " + mDeviceDescription);
}

// The order matters: playback halts before chunks and music are freed, and they are freed before
// the mixer closes. The flags are reset on the way, so a second call finds nothing left to do.
void AudioSystem::Close() {
    mVoices.clear();
    std::fill(mChannelVoice.begin(), mChannelVoice.end(), 0);
    if (mDeviceOpen) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
    }
    // Workers must finish while the mixer is still open, because decoding converts to the device's
    // format. Each join moves its result into mDecoded, where the next loop frees it.
    while (!mDecoding.empty())
        JoinDecode(mDecoding.begin()->first);
    for (auto& [key, decoded] : mDecoded)
        if (decoded.chunk) Mix_FreeChunk(decoded.chunk);
    mDecoded.clear();
    for (auto& [key, streamed] : mStreams)
        if (streamed.music) Mix_FreeMusic(streamed.music);
    mStreams.clear();
    mStreamVoice = 0;
    if (mDeviceOpen) {
        Mix_CloseAudio();
        mDeviceOpen = false;
    }
    if (mSubsystemStarted) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        mSubsystemStarted = false;
    }
}

void AudioSystem::SetPaused(bool pPaused) {
    if (mPaused == pPaused) return;
    // Recorded even without a device, since BeginFrame stops the clock by this flag and Play uses
    // it for voices that start during a pause.
    mPaused = pPaused;
    if (!mDeviceOpen) return;
    if (pPaused) {
        // Channel -1 addresses all channels but not the music stream, which needs its own call.
        PauseMixerChannel(-1);
        Mix_PauseMusic();
    } else {
        Mix_Resume(-1);
        Mix_ResumeMusic();
    }
}

// Starts a decode on a worker unless the clip is already decoded or on its way. Without a device
// there is no output format to decode to, so nothing happens.
void AudioSystem::DecodeAhead(const AudioClipPtr& pClip) {
    if (!pClip || !mDeviceOpen || mDecoded.count(pClip.get()) || mDecoding.count(pClip.get())) return;
    // The entry keeps the clip, and so the bytes the worker reads, alive until the decode is taken in.
    const std::vector<std::uint8_t>* bytes = &pClip->Bytes();
    auto decode = [bytes, held = pClip] {
        WorkerDecode result;
        result.chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size())), 1);
        // SDL keeps its error text per thread, so it has to be fetched here on the worker and
        // carried back.
        if (!result.chunk) result.error = Mix_GetError();
        SDL_TLSCleanup(); // what SDL kept for this thread (the error text): SDL did not start it
        return result;
    };
    mDecoding.emplace(pClip.get(), DecodingClip{pClip, TaskThreads::Run(std::move(decode))});
}

// Waits for the worker if it is still running, then moves the result into the decoded clips. Does
// nothing when no decode was started for the clip.
void AudioSystem::JoinDecode(const AudioClip* pClip) {
    auto it = mDecoding.find(pClip);
    if (it == mDecoding.end()) return;
    WorkerDecode result = it->second.decoded.get();
    if (!result.chunk) Log::Error("Audio clip " + it->second.clip->Name() + " cannot be decoded: " + result.error);
    // A clip that fails to decode is remembered too: it stays silent without retrying every play.
    mDecoded.emplace(pClip, DecodedClip{std::move(it->second.clip), result.chunk});
    mDecoding.erase(it);
}

Mix_Chunk* AudioSystem::ChunkFor(const AudioClipPtr& pClip) {
    // A pending decode is taken in first; otherwise the clip would be decoded a second time on
    // this thread.
    JoinDecode(pClip.get());
    if (auto it = mDecoded.find(pClip.get()); it != mDecoded.end()) return it->second.chunk;
    const auto& bytes = pClip->Bytes();
    Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (!chunk) Log::Error("Audio clip " + pClip->Name() + " cannot be decoded: " + Mix_GetError());
    // A clip that fails to decode is remembered too: it stays silent without retrying every play.
    mDecoded.emplace(pClip.get(), DecodedClip{pClip, chunk});
    return chunk;
}

// Unlike a chunk, music is decoded while it plays and keeps reading the clip's bytes. The entry
// therefore holds the clip for as long as the music exists. A failed load is remembered as null,
// and the caller falls back to a chunk.
Mix_Music* AudioSystem::StreamFor(const AudioClipPtr& pClip) {
    if (auto it = mStreams.find(pClip.get()); it != mStreams.end()) return it->second.music;
    const auto& bytes = pClip->Bytes();
    Mix_Music* music = Mix_LoadMUS_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (!music) Log::Warning("Audio clip " + pClip->Name() + " cannot be streamed: " + Mix_GetError());
    mStreams.emplace(pClip.get(), StreamedClip{pClip, music});
    return music;
}

// Returns false when the voice should be played as a chunk instead: the stream is taken, the voice
// is a one-shot, the clip is too short, or the mixer refused it. The voice is marked as streamed
// only after the music has started.
bool AudioSystem::StartStream(VoiceInfo& pVoice) {
    if (mStreamVoice != 0 || pVoice.oneShot || pVoice.clip->Length() < kStreamFromSeconds) return false;
    Mix_Music* music = StreamFor(pVoice.clip);
    if (!music) return false;
    // Set before starting, so the music does not begin at the volume of the voice that used the
    // stream before.
    Mix_VolumeMusic(ToMixerVolume(pVoice.volume));
    if (Mix_PlayMusic(music, pVoice.loop ? -1 : 0) < 0) {
        Log::Warning("Audio clip " + pVoice.clip->Name() + " cannot be streamed: " + Mix_GetError());
        return false;
    }
    if (mPaused) Mix_PauseMusic();
    pVoice.streamed = true;
    mStreamVoice = pVoice.id;
    return true;
}

// Gives the first free slot, or doubles the table up to kMaxChannels when it is full. With 8 busy
// slots and a limit of at least 16, it grows to 16 and returns 8, the first new one. Returns -1 at
// the limit.
int AudioSystem::AcquireChannel() {
    for (size_t i = 0; i < mChannelVoice.size(); ++i)
        if (mChannelVoice[i] == 0) return static_cast<int>(i);
    int count = static_cast<int>(mChannelVoice.size());
    if (count >= kMaxChannels) return -1;
    int grown = std::min(count * 2, kMaxChannels);
    if (mDeviceOpen) Mix_AllocateChannels(grown);
    mChannelVoice.resize(grown, 0);
    return count;
}

// Returns the new voice's id, or 0 for a null clip or when no channel is free. A voice that cannot
// be decoded or started still gets an id and runs silently for its length, so callers see the same
// timing.
int AudioSystem::Play(const AudioSource* pSource, const AudioClipPtr& pClip, float pVolume, bool pLoop, bool pOneShot) {
    if (!pClip) return 0;
    int channel = AcquireChannel();
    if (channel < 0) {
        Log::Warning("Audio: every channel is busy; " + pClip->Name() + " is not played");
        return 0;
    }
    VoiceInfo voice;
    voice.id = mNextVoice++;
    voice.source = pSource;
    voice.clip = pClip;
    voice.volume = std::clamp(pVolume, 0.0f, 1.0f);
    voice.loop = pLoop;
    voice.oneShot = pOneShot;
    voice.channel = channel;
    // A streamed voice holds its slot too, although its sound does not come from that channel.
    mChannelVoice[channel] = voice.id;
    if (mDeviceOpen && !StartStream(voice)) {
        if (Mix_Chunk* chunk = ChunkFor(pClip)) {
            Mix_Volume(channel, ToMixerVolume(voice.volume));
            // The mixer takes -1 as endless repeats and 0 as playing once.
            if (Mix_PlayChannel(channel, chunk, pLoop ? -1 : 0) < 0)
                Log::Error("Audio clip " + pClip->Name() + " cannot be played: " + Mix_GetError());
            else if (mPaused)
                PauseMixerChannel(channel);
        }
    }
    int id = voice.id;
    // Stored last, because StartStream sets the streamed flag on this local voice.
    mVoices.emplace(id, std::move(voice));
    return id;
}

void AudioSystem::EndVoice(int pVoice, bool pHaltChannel) {
    auto it = mVoices.find(pVoice);
    // An unknown id is ignored, so a source may stop a voice that has already ended.
    if (it == mVoices.end()) return;
    int channel = it->second.channel;
    bool streamed = it->second.streamed;
    if (streamed && mStreamVoice == pVoice) {
        mStreamVoice = 0;
        if (mDeviceOpen) Mix_HaltMusic();
    }
    if (channel >= 0 && channel < ChannelCount() && mChannelVoice[channel] == pVoice) {
        mChannelVoice[channel] = 0;
        // A streamed voice was silenced with the music above and put nothing on its channel.
        if (mDeviceOpen && pHaltChannel && !streamed) Mix_HaltChannel(channel);
    }
    mVoices.erase(it);
}

void AudioSystem::Stop(int pVoice) { EndVoice(pVoice, true); }

void AudioSystem::SetVolume(int pVoice, float pVolume) {
    auto it = mVoices.find(pVoice);
    if (it == mVoices.end()) return;
    // Stored even without a device, so Voice and Voices report the requested volume.
    it->second.volume = std::clamp(pVolume, 0.0f, 1.0f);
    if (!mDeviceOpen) return;
    if (it->second.streamed)
        Mix_VolumeMusic(ToMixerVolume(it->second.volume));
    else
        Mix_Volume(it->second.channel, ToMixerVolume(it->second.volume));
}

// The pointer leads into mVoices and is valid only until that voice ends; look it up again rather
// than keep it.
const AudioSystem::VoiceInfo* AudioSystem::Voice(int pVoice) const {
    auto it = mVoices.find(pVoice);
    return it == mVoices.end() ? nullptr : &it->second;
}

std::vector<AudioSystem::VoiceInfo> AudioSystem::Voices() const {
    std::vector<VoiceInfo> out;
    out.reserve(mVoices.size());
    for (auto& [id, voice] : mVoices)
        out.push_back(voice);
    // Ids are handed out in rising order, so this is the order in which the voices started.
    std::sort(out.begin(), out.end(), [](const VoiceInfo& a, const VoiceInfo& b) { return a.id < b.id; });
    return out;
}

std::optional<AudioSystem::MixerChannelState> AudioSystem::MixerChannel(int pChannel) const {
    if (!mDeviceOpen || pChannel < 0 || pChannel >= ChannelCount()) return std::nullopt;
    // The channel reserved by the streamed voice reports the music's state, since the channel
    // itself is idle. A volume of -1 asks for the current value without changing it.
    if (mStreamVoice != 0 && mChannelVoice[pChannel] == mStreamVoice)
        return MixerChannelState{Mix_PlayingMusic() != 0, Mix_PausedMusic() != 0, Mix_VolumeMusic(-1)};
    return MixerChannelState{Mix_Playing(pChannel) != 0, Mix_Paused(pChannel) != 0, Mix_Volume(pChannel, -1)};
}

void AudioSystem::BeginFrame() {
    if (mPaused || mVoices.empty()) return;
    Engine* engine = Engine::TryGet();
    if (!engine) return;
    double delta = engine->Frame().unscaledDeltaTime;
    // Ended after the loop, because EndVoice erases from mVoices, which the loop is still walking.
    std::vector<int> finished;
    for (auto& [id, voice] : mVoices) {
        double length = voice.clip->Length();
        voice.position += delta;
        if (voice.loop) {
            // Wraps and keeps the remainder: in a 10 s loop, 9.9 s plus 0.3 s becomes 0.2 s. A
            // length of zero is skipped, as fmod would give NaN.
            if (length > 0) voice.position = std::fmod(voice.position, length);
        } else if (voice.position >= length) {
            finished.push_back(id);
        }
    }
    // The mixer may lag the frame clock by a buffer; halting keeps it in step with what is reported.
    for (int id : finished)
        EndVoice(id, true);
}

} // namespace engine
