/*
 * Attaches a sound to the button on its object: Reflect loads the kind of sound by name, and Awake
 * subscribes to the click.
 */
#include "ui/widgets/UIButtonSound.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "foundation/AudioManager.h"

void UIButtonSound::Reflect(engine::FieldVisitor& pVisitor) {
    std::string sound(AudioClipTypeName(mClickSound));
    const std::string before = sound;
    pVisitor.Field("mClickSound", sound);
    // An unchanged name needs no parsing, which also covers visitors that only read the field.
    if (sound == before) return;
    if (auto type = ParseAudioClipType(sound)) {
        mClickSound = *type;
    } else {
        // A view file with a wrong name is refused whole rather than left silently mute.
        throw std::invalid_argument("no sound kind \"" + sound + "\"");
    }
}

void UIButtonSound::Awake() {
    auto* button = Owner()->GetComponent<engine::Button>();
    if (!button) {
        engine::Log::Error("UIButtonSound on " + Owner()->Name() + ": no button on the object");
        return;
    }
    engine::Ref<UIButtonSound> self(this);
    button->OnClick().AddListener([self] {
        // The kind is read at the click, so a value set after Awake still counts; the Ref covers a
        // button that outlives this component.
        if (self && self->mClickSound != AudioClipType::None)
            AudioManager::Instance()->PlaySound(self->mClickSound, 1.0f);
    });
}
