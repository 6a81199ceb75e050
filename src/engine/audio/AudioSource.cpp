/*
 * Turns the component's settings into AudioSystem voices and keeps the ids it gets back, one for
 * the clip and a list for the one-shots. Playing may create the system, while stopping, volume
 * changes and queries only look it up. Voices can end inside the system without notice, so the
 * one-shot list is pruned before it is counted or added to.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"

namespace engine {

AudioSource::AudioSource(const AudioSource& pOther)
    : Component(pOther), mClip(pOther.mClip), mLoop(pOther.mLoop), mVolume(pOther.mVolume),
      mPlayOnEnable(pOther.mPlayOnEnable) {}

void AudioSource::SetVolume(float pVolume) {
    mVolume = std::clamp(pVolume, 0.0f, 1.0f);
    AudioSystem* audio = AudioSystem::Find();
    if (!audio) return;
    if (mVoice) audio->SetVolume(mVoice, mVolume);
    PruneOneShots();
    // At volume 0.5, a one-shot with scale 0.5 sounds at 0.25.
    for (const OneShot& shot : mOneShots)
        audio->SetVolume(shot.voice, mVolume * shot.scale);
}

void AudioSource::Play() {
    if (!mClip || !IsActiveAndEnabled()) return;
    AudioSystem& audio = AudioSystem::Get();
    // The old voice must end first: once its id is overwritten, this source could no longer stop
    // it.
    if (mVoice) audio.Stop(mVoice);
    mVoice = audio.Play(this, mClip, mVolume, mLoop, false);
}

void AudioSource::PlayOneShot(const AudioClipPtr& pClip, float pVolumeScale) {
    if (!pClip || !IsActiveAndEnabled()) return;
    PruneOneShots();
    int voice = AudioSystem::Get().Play(this, pClip, mVolume * pVolumeScale, false, true);
    // Voice 0 means the system refused to play, so there is nothing to track.
    if (voice) mOneShots.push_back({voice, pVolumeScale});
}

void AudioSource::Stop() {
    if (AudioSystem* audio = AudioSystem::Find()) {
        if (mVoice) audio->Stop(mVoice);
        for (const OneShot& shot : mOneShots)
            audio->Stop(shot.voice);
    }
    mVoice = 0;
    mOneShots.clear();
}

bool AudioSource::IsPlayingClip() const {
    AudioSystem* audio = AudioSystem::Find();
    return mVoice && audio && audio->IsActive(mVoice);
}

int AudioSource::PlayingOneShots() const {
    PruneOneShots();
    return static_cast<int>(mOneShots.size());
}

bool AudioSource::IsPlaying() const { return IsPlayingClip() || PlayingOneShots() > 0; }

double AudioSource::Time() const {
    AudioSystem* audio = AudioSystem::Find();
    const AudioSystem::VoiceInfo* voice = audio && mVoice ? audio->Voice(mVoice) : nullptr;
    return voice ? voice->position : 0.0;
}

// Const because queries call it; the list is mutable for this reason.
void AudioSource::PruneOneShots() const {
    AudioSystem* audio = AudioSystem::Find();
    if (!audio) {
        mOneShots.clear();
        return;
    }
    std::erase_if(mOneShots, [audio](const OneShot& shot) { return !audio->IsActive(shot.voice); });
}

void AudioSource::Reflect(FieldVisitor& pVisitor) {
    pVisitor.Field("loop", mLoop);
    pVisitor.Field("volume", mVolume);
    pVisitor.Field("playOnEnable", mPlayOnEnable);
}

void AudioSource::OnEnable() {
    if (mPlayOnEnable && mClip) Play();
}

void AudioSource::OnDisable() { Stop(); }

} // namespace engine
