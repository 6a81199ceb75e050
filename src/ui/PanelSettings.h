// The settings sheet: sound and vibration toggles, restore, privacy and policy; slides in and out.
#pragma once

#include "engine/ui/AlphaGroup.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/BasePanel.h"
#include "ui/widgets/UIToggleSwap.h"

class PanelSettings : public BasePanel {
    QB_COMPONENT(PanelSettings, "PanelSettings")
public:
    engine::Ref<engine::AlphaGroup> mCvsBg;
    engine::Ref<engine::RectTransform> mRctBg;
    engine::Ref<engine::Button> mBtnMask;
    engine::Ref<engine::Button> mBtnClose;
    engine::Ref<UIToggleSwap> mTglSound;
    engine::Ref<UIToggleSwap> mTglVibrate;
    engine::Ref<engine::Button> mBtnRestore;
    engine::Ref<engine::Button> mBtnPrivacy;
    engine::Ref<engine::Button> mBtnPolicy;
    engine::Ref<engine::Text> mTxtRestore;

    // The slide in and out.
    static constexpr float kSlideSeconds = 0.3f;

    // While the sheet slides in or out, the touches it takes (the mask, the close button) do nothing: a second tap
    // on the settings button, which lands on the mask, must not close the sheet that is still opening.
    bool IsSliding() const { return mIsSliding; }

    void OnOpen() override;
    void OnClose() override;
    void SetRestoring(bool pUnused = false);
    void SwitchSound(bool pIsOn);
    void SwitchVibrate(bool pIsOn);
    void OnClickClose();
    void OnClickRestore();
    void OnClickPrivacy();
    void OnClickPolicy();

    void Reflect(engine::FieldVisitor& pVisitor) override;

protected:
    void Awake() override;

private:
    void Unsubscribe();
    bool mIsSliding = false;
    long mRestoreToken = 0;
    long mSoundToken = 0;
    long mVibrateToken = 0;
};
