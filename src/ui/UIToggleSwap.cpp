/*
 * Holds an on/off state, shows the matching sign and tells the OnSwitch listeners. A click on the
 * object's own Button flips the state through SetIsOn.
 */
#include "ui/UIToggleSwap.h"

#include "foundation/AudioManager.h"

void UIToggleSwap::Awake() {
    mBtnClick = Owner()->GetComponent<engine::Button>();
    if (auto* button = mBtnClick.Get()) {
        engine::Ref<UIToggleSwap> self(this);
        button->OnClick().AddListener([self] {
            if (self) self->OnClick();
        });
    }
}

// Listeners are called even when the value stays the same, and after the signs have been switched.
void UIToggleSwap::SetIsOn(bool pIsOn) {
    mIsOn = pIsOn;
    if (auto* on = mSignOn.Get()) on->SetActive(pIsOn);
    if (auto* off = mSignOff.Get()) off->SetActive(!pIsOn);
    OnSwitch.Invoke(pIsOn);
}

void UIToggleSwap::OnClick() {
    SetIsOn(!mIsOn);
    AudioManager::Instance()->PlaySound(mClickSound, 1.0f);
}
