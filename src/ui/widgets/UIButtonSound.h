// The click sound of a button in a view file: plays the sound when the button on the same object is clicked.
#pragma once

#include "engine/core/SceneObject.h"
#include "foundation/AudioClipType.h"

class UIButtonSound : public engine::Component {
    QB_COMPONENT(UIButtonSound, "UIButtonSound")
public:
    AudioClipType mClickSound = AudioClipType::None;

    // The sound is written by its kind's name ("None" for none).
    void Reflect(engine::FieldVisitor& pVisitor) override;

protected:
    void Awake() override;
};
