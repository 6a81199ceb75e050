// The ear of the scene, and the global pause of every sound (music, one-shots and loops alike).
#pragma once

#include "engine/core/Component.h"

namespace engine {

class AudioListener final : public Component {
    QB_COMPONENT(AudioListener, "AudioListener")
public:
    // Pauses (true) or resumes (false) everything that plays, and whatever starts while paused.
    // Without a running engine there is nothing to pause: the call is ignored.
    static void SetPause(bool pPaused);
    static bool IsPaused();
};

} // namespace engine
