// Plays the game's music and sound effects by kind, with a music switch, an effects switch and a global pause.
#pragma once

#include <map>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "foundation/AudioClipType.h"
#include "foundation/AudioConfig.h"
#include "foundation/D_MonoSingleton.h"

class AudioManager : public D_MonoSingleton<AudioManager> {
    QB_COMPONENT(AudioManager, "AudioManager")
public:
    // Global pause off (true) or on (false): music, effects and loops alike. The app-focus listener.
    void SetListenerOn(bool pIsOn);
    void SetMusicOn(bool pIsOn);
    void SetSoundOn(bool pIsOn);

    // Loops a clip of the kind on the music source; a clip already held there is not restarted.
    void PlayBGMusic(AudioClipType pType, float pVolumeScale);
    void StopBGMusic();
    // Every clip of the kind decoded on a worker, so that the first play of one does not decode it.
    void DecodeAhead(AudioClipType pType);
    // One-shot on the effects source, beside earlier ones; nothing while effects are off.
    void PlaySound(AudioClipType pType, float pVolumeScale);
    void PlaySound(const engine::AudioClipPtr& pClip, float pVolumeScale);
    // One-shot of the kind on the given source, at full volume scale, when that source is enabled.
    void PlaySound3D(engine::AudioSource* pAudioSrc, AudioClipType pType);
    // A new looping source on the manager's object, playing whatever the effects switch says; none
    // when the kind has no clip. It lives until StopSoundLoop.
    engine::AudioSource* PlaySoundLoop(AudioClipType pType, float pVolumeScale);
    void StopSoundLoop(engine::AudioSource* pAudioSrc);

    // A clip of the kind picked uniformly at random; none for None and unconfigured kinds.
    engine::AudioClipPtr GetClip(AudioClipType pType);

    void CheckAudioListner();
    void CheckMusicPlayer();
    void CheckSoundPlayer();

    engine::AudioListener* Listener() const { return mAudioListener.Get(); }
    engine::AudioSource* MusicPlayer() const { return mMusicPlayer.Get(); }
    engine::AudioSource* SoundPlayer() const { return mSoundPlayer.Get(); }

protected:
    void Initialize() override;

private:
    engine::Ref<engine::AudioListener> mAudioListener;
    engine::Ref<engine::AudioSource> mMusicPlayer;
    engine::Ref<engine::AudioSource> mSoundPlayer;
    std::map<AudioClipType, std::shared_ptr<AudioClipList>> mAudioDic;
};
