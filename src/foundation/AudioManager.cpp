/*
 * Routes sound requests by kind to audio sources on the manager's own object. Initialize maps each
 * kind to its configured clip list, and GetClip draws from that map for music, one-shots and
 * loops. Music and effects each have one lasting source whose enabled state is the switch, while
 * every loop gets a source of its own.
 */
#include "foundation/AudioManager.h"

#include <random>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace {
std::mt19937& Random() {
    // Seeded once, on first use; later picks continue the same sequence.
    static std::mt19937 sRandom{std::random_device{}()};
    return sRandom;
}
} // namespace

void AudioManager::Initialize() {
    if (AudioConfig* config = AudioConfig::Instance()) {
        for (const AudioPack& pack : config->AudioPacks)
            mAudioDic[pack.myType] = pack.myClips;
    } else {
        engine::Log::Error("AudioManager: no audio configuration; every sound stays silent");
    }
    CheckAudioListner();
    CheckMusicPlayer();
    CheckSoundPlayer();
}

void AudioManager::CheckAudioListner() {
    // Adds the component only while the reference is empty, so repeated calls do not stack up
    // listeners.
    if (!mAudioListener) mAudioListener.Reset(Owner()->AddComponent<engine::AudioListener>());
}

void AudioManager::CheckMusicPlayer() {
    if (!mMusicPlayer) mMusicPlayer.Reset(Owner()->AddComponent<engine::AudioSource>());
}

void AudioManager::CheckSoundPlayer() {
    if (!mSoundPlayer) mSoundPlayer.Reset(Owner()->AddComponent<engine::AudioSource>());
}

void AudioManager::SetListenerOn(bool pIsOn) { engine::AudioListener::SetPause(!pIsOn); }

void AudioManager::SetMusicOn(bool pIsOn) {
    CheckMusicPlayer();
    mMusicPlayer->SetEnabled(pIsOn);
}

void AudioManager::SetSoundOn(bool pIsOn) {
    CheckSoundPlayer();
    mSoundPlayer->SetEnabled(pIsOn);
}

engine::AudioClipPtr AudioManager::GetClip(AudioClipType pType) {
    auto it = mAudioDic.find(pType);
    // The empty test also protects the range below: size() - 1 on an empty list would wrap to a
    // huge index.
    if (it == mAudioDic.end() || !it->second || it->second->empty()) return nullptr;
    const AudioClipList& clips = *it->second;
    // Both bounds are inclusive: three clips give indexes 0 to 2.
    std::uniform_int_distribution<size_t> pick(0, clips.size() - 1);
    return clips[pick(Random())];
}

void AudioManager::PlayBGMusic(AudioClipType pType, float pVolumeScale) {
    CheckMusicPlayer();
    engine::AudioClipPtr clip = GetClip(pType);
    // A kind without clips leaves the current music playing. The comparison is by clip, not kind,
    // so a kind with several clips may switch to another one on a repeated call.
    if (!clip || mMusicPlayer->Clip() == clip) return;
    mMusicPlayer->SetClip(clip);
    mMusicPlayer->SetLoop(true);
    mMusicPlayer->SetVolume(mMusicPlayer->Volume() * pVolumeScale);
    mMusicPlayer->Play();
}

void AudioManager::StopBGMusic() {
    CheckMusicPlayer();
    if (!mMusicPlayer->Enabled()) return;
    mMusicPlayer->Stop();
    // Letting go of the clip allows PlayBGMusic to start the same one again; otherwise its
    // held-clip test would return early.
    mMusicPlayer->SetClip(nullptr);
}

void AudioManager::DecodeAhead(AudioClipType pType) {
    auto it = mAudioDic.find(pType);
    if (it == mAudioDic.end() || !it->second) return;
    engine::AudioSystem& audio = engine::AudioSystem::Get();
    for (const engine::AudioClipPtr& clip : *it->second)
        audio.DecodeAhead(clip);
}

void AudioManager::PlaySound(AudioClipType pType, float pVolumeScale) {
    CheckSoundPlayer();
    PlaySound(GetClip(pType), pVolumeScale);
}

void AudioManager::PlaySound(const engine::AudioClipPtr& pClip, float pVolumeScale) {
    CheckSoundPlayer();
    if (pClip && mSoundPlayer->Enabled()) mSoundPlayer->PlayOneShot(pClip, pVolumeScale);
}

void AudioManager::PlaySound3D(engine::AudioSource* pAudioSrc, AudioClipType pType) {
    engine::AudioClipPtr clip = GetClip(pType);
    if (clip && pAudioSrc && pAudioSrc->Enabled()) pAudioSrc->PlayOneShot(clip, 1.0f);
}

engine::AudioSource* AudioManager::PlaySoundLoop(AudioClipType pType, float pVolumeScale) {
    engine::AudioClipPtr clip = GetClip(pType);
    if (!clip) return nullptr;
    // One source per call lets loops overlap and stop separately. The caller must keep the pointer
    // to end the loop.
    auto* source = Owner()->AddComponent<engine::AudioSource>();
    source->SetClip(clip);
    source->SetLoop(true);
    source->SetVolume(source->Volume() * pVolumeScale);
    source->Play();
    return source;
}

void AudioManager::StopSoundLoop(engine::AudioSource* pAudioSrc) {
    if (!pAudioSrc) return;
    pAudioSrc->Stop();
    // Removes the component added by PlaySoundLoop, so the caller must not use the pointer
    // afterwards.
    engine::SceneObject::Destroy(pAudioSrc);
}
