// Two-state toggle button: shows its on or off sign and reports every change, from a click or from code.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "foundation/AudioClipType.h"

class UIToggleSwap : public engine::Component {
    QB_COMPONENT(UIToggleSwap, "UIToggleSwap")
public:
    engine::Event<bool> OnSwitch;
    engine::Ref<engine::SceneObject> mSignOn;
    engine::Ref<engine::SceneObject> mSignOff;
    AudioClipType mClickSound = AudioClipType::None;

    bool IsOn() const { return mIsOn; }
    // Stores the value, shows the matching sign and notifies the subscribers (also when unchanged).
    void SetIsOn(bool pIsOn);
    void OnClick();

    // The click sound is written by its kind's name ("None" for none).
    void Reflect(engine::FieldVisitor& pVisitor) override;

protected:
    void Awake() override;

private:
    engine::Ref<engine::Button> mBtnClick;
    bool mIsOn = false;
};
