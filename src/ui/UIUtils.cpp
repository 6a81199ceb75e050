/*
 * Gathers what screens share: binding buttons, showing toasts and starting diamond flights. Toasts
 * and flights find their panel through UIManager and do without it when it is missing.
 */
#include "ui/UIUtils.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "foundation/AudioManager.h"
#include "reward/MMOModule.h"
#include "ui/PanelTips.h"
#include "ui/PanelTopBar.h"
#include "ui/UIManager.h"
#include "ui/widgets/LanguageConfig.h"

void UIUtils::BindBtn(engine::Button* pButton, std::function<void()> pAction, AudioClipType pSound) {
    if (!pButton) return;
    pButton->OnClick().AddListener(std::move(pAction));
    pButton->OnClick().AddListener([pSound] { AudioManager::Instance()->PlaySound(pSound, 1.0f); });
}

void UIUtils::ShowTips(const std::string& pText) {
    UIManager* manager = UIManager::Instance();
    // The panel is looked up before opening because OpenUI throws when there is none; the text
    // then goes to the log.
    if (!manager || !manager->GetUI<PanelTips>()) {
        engine::Log::Warning("Toast without a game screen: " + pText);
        return;
    }
    manager->OpenUI<PanelTips>()->ShowTips(pText);
}

void UIUtils::ShowNoAdsTip() {
    std::string text = LanguageConfig::GetText("NoAdsTip");
    ShowTips(text);
    MMO::MMOModule::Instance()->ShowTip(text);
}

void UIUtils::FlyDiamond(engine::Vec3 pWorldPos, int pAmount) {
    UIManager* manager = UIManager::Instance();
    // Without a manager or a top bar the flight is skipped. No diamonds are lost by that, as this
    // call changes no balance.
    if (!manager) return;
    if (PanelTopBar* bar = manager->GetUI<PanelTopBar>()) bar->FlyDiamond(pWorldPos, pAmount);
}

std::string UIUtils::NumForShort(int pNum) { return ResShower::NumForShort(pNum); }
