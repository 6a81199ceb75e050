// A sound emitter on a scene object: one clip played (optionally looped) plus overlapping one-shots.
#pragma once

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

// Playback needs the source to be enabled on an active object; disabling it stops everything it
// plays, and enabling it again plays its clip from the start when PlayOnEnable is set (the default).
class AudioSource final : public Component {
    QB_COMPONENT(AudioSource, "AudioSource")
public:
    AudioSource() = default;
    // A copy takes the settings, not what the original is playing.
    AudioSource(const AudioSource& pOther);

    const AudioClipPtr& Clip() const { return mClip; }
    // Takes effect at the next Play.
    void SetClip(AudioClipPtr pClip) { mClip = std::move(pClip); }
    bool Loop() const { return mLoop; }
    // Takes effect at the next Play.
    void SetLoop(bool pLoop) { mLoop = pLoop; }
    float Volume() const { return mVolume; }
    // Clamped to 0..1; applies at once to what is playing (one-shots keep their own scale).
    void SetVolume(float pVolume);
    bool PlayOnEnable() const { return mPlayOnEnable; }
    void SetPlayOnEnable(bool pPlay) { mPlayOnEnable = pPlay; }

    // Plays the clip from the start (restarting it if it plays). Nothing without a clip or while disabled.
    void Play();
    // Plays pClip once at Volume() x pVolumeScale beside whatever else plays. Nothing while disabled.
    void PlayOneShot(const AudioClipPtr& pClip, float pVolumeScale = 1.0f);
    // Stops the clip and every one-shot.
    void Stop();
    // The clip or any one-shot is sounding (a global pause does not end playback).
    bool IsPlaying() const;
    bool IsPlayingClip() const;
    int PlayingOneShots() const;
    // Seconds into the clip; 0 when it is not playing.
    double Time() const;

    void Reflect(FieldVisitor& pVisitor) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct OneShot {
        int voice = 0;
        float scale = 1;
    };
    void PruneOneShots() const;

    AudioClipPtr mClip;
    bool mLoop = false;
    float mVolume = 1.0f;
    bool mPlayOnEnable = true;
    int mVoice = 0;
    mutable std::vector<OneShot> mOneShots;
};

} // namespace engine
