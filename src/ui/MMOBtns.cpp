/*
 * Shows or hides the reward buttons and passes their clicks on. Awake binds the clicks, Init sets
 * the visibility from the module's state, and the callback given to the invitation popup later
 * switches the buttons without another Init.
 */
#include "ui/MMOBtns.h"

#include "reward/MMOModule.h"
#include "ui/UIUtils.h"

void MMOBtns::Awake() {
    // The click handlers hold this Ref and test it when the click arrives, so a click after the
    // component is gone does nothing.
    engine::Ref<MMOBtns> self(this);
    auto bind = [&](engine::Ref<engine::Button>& pButton, void (MMOBtns::*pHandler)()) {
        UIUtils::BindBtn(
            pButton.Get(),
            [self, pHandler] {
                if (self) (self.Get()->*pHandler)();
            },
            AudioClipType::None);
    };
    bind(mBtnRobux, &MMOBtns::OnClickRobux);
    bind(mBtnSkin, &MMOBtns::OnClickSkin);
    bind(mBtnInvitationCode, &MMOBtns::OnClickInvitationCode);
}

void MMOBtns::ShowButton(engine::Ref<engine::Button>& pButton, bool pShow) {
    if (auto* button = pButton.Get()) button->Owner()->SetActive(pShow);
}

void MMOBtns::Init() {
    MMO::MMOModule* module = MMO::MMOModule::Instance();
    bool accessible = module->IsAccessible();
    ShowButton(mBtnRobux, accessible);
    ShowButton(mBtnSkin, accessible);
    ShowButton(mBtnInvitationCode, module->IsInvitable());
}

void MMOBtns::OnClickRobux() {
    if (DelClickRobux) DelClickRobux();
}

void MMOBtns::OnClickSkin() {
    if (DelClickSkin) DelClickSkin();
}

void MMOBtns::OnClickInvitationCode() {
    engine::Ref<MMOBtns> self(this);
    // The callback can outlive this component, hence the Ref test. DelInvited comes last, so its
    // receiver finds the buttons already switched.
    MMO::MMOModule::Instance()->PopVerifyInvitation([self] {
        if (!self) return;
        MMOBtns* buttons = self.Get();
        buttons->ShowButton(buttons->mBtnRobux, true);
        buttons->ShowButton(buttons->mBtnSkin, true);
        buttons->ShowButton(buttons->mBtnInvitationCode, false);
        if (buttons->DelInvited) buttons->DelInvited();
    });
}
