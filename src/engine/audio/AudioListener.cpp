/*
 * Forwards the global pause to the AudioSystem: setting it may create the system, asking reports
 * false without one.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"

namespace engine {

void AudioListener::SetPause(bool pPaused) {
    if (!Engine::TryGet()) return;
    AudioSystem::Get().SetPaused(pPaused);
}

bool AudioListener::IsPaused() {
    AudioSystem* audio = AudioSystem::Find();
    return audio && audio->Paused();
}

} // namespace engine
