/*
 * Keeps a two-state value and its two signs in step. A click flips the value through SetIsOn, the
 * same path that code uses, and then plays the sound; calling SetIsOn directly is silent.
 */
#include "ui/widgets/UIToggleSwap.h"

#include "engine/core/Log.h"
#include "foundation/AudioManager.h"

void UIToggleSwap::Reflect(engine::FieldVisitor& pVisitor) {
    engine::VisitRef(pVisitor, "mSignOn", mSignOn);
    engine::VisitRef(pVisitor, "mSignOff", mSignOff);
    pVisitor.Field("mIsOn", mIsOn);
    std::string sound(AudioClipTypeName(mClickSound));
    const std::string before = sound;
    pVisitor.Field("mClickSound", sound);
    if (sound == before) return;
    // An empty name counts as no sound, without an error.
    if (sound.empty()) {
        mClickSound = AudioClipType::None;
    } else if (auto type = ParseAudioClipType(sound)) {
        mClickSound = *type;
    } else {
        // The current sound is kept and loading goes on. The owner is tested because Reflect may
        // run without one.
        engine::Log::Error("UIToggleSwap on " + (Owner() ? Owner()->Name() : std::string("?")) + ": no sound kind " +
                           sound);
    }
}

void UIToggleSwap::Awake() {
    mBtnClick = Owner()->GetComponent<engine::Button>();
    if (auto* button = mBtnClick.Get()) {
        engine::Ref<UIToggleSwap> self(this);
        button->OnClick().AddListener([self] {
            if (self) self->OnClick();
        });
    }
}

void UIToggleSwap::SetIsOn(bool pIsOn) {
    mIsOn = pIsOn;
    if (auto* on = mSignOn.Get()) on->SetActive(pIsOn);
    if (auto* off = mSignOff.Get()) off->SetActive(!pIsOn);
    // Comes last, so subscribers already see the new value and signs.
    OnSwitch.Invoke(pIsOn);
}

void UIToggleSwap::OnClick() {
    SetIsOn(!mIsOn);
    AudioManager::Instance()->PlaySound(mClickSound, 1.0f);
}
