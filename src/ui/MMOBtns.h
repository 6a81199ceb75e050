// The game screen's entry buttons into the reward module: Robux tasks, skins and the invitation code.
#pragma once

#include <functional>

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"

class MMOBtns : public engine::Component {
    QB_COMPONENT(MMOBtns, "MMOBtns")
public:
    std::function<void()> DelClickRobux;
    std::function<void()> DelClickSkin;
    std::function<void()> DelInvited;

    engine::Ref<engine::Button> mBtnRobux;
    engine::Ref<engine::Button> mBtnSkin;
    engine::Ref<engine::Button> mBtnInvitationCode;

    // Robux and skin buttons while the module is accessible; the code button while the player may be invited.
    void Init();
    void OnClickRobux();
    void OnClickSkin();
    void OnClickInvitationCode();

    void Reflect(engine::FieldVisitor& pVisitor) override {
        engine::VisitRef(pVisitor, "mBtnRobux", mBtnRobux);
        engine::VisitRef(pVisitor, "mBtnSkin", mBtnSkin);
        engine::VisitRef(pVisitor, "mBtnInvitationCode", mBtnInvitationCode);
    }

protected:
    void Awake() override;

private:
    void ShowButton(engine::Ref<engine::Button>& pButton, bool pShow);
};
