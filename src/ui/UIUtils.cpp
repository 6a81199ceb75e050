#include "ui/UIUtils.h"

#include "engine/core/Log.h"
#include "ui/PanelTips.h"
#include "ui/PanelTopBar.h"
#include "ui/UIManager.h"

void UIUtils::ShowTips(const std::string& pText) {
    UIManager* manager = UIManager::Instance();
    PanelTips* tips = manager ? manager->GetUI<PanelTips>() : nullptr;
    if (!tips) {
        engine::Log::Warning("Toast without a game screen: " + pText);
        return;
    }
    manager->OpenUI<PanelTips>()->SetMessage(pText);
}

void UIUtils::FlyDiamond(engine::Vec3 pWorldPos, int pAmount) {
    UIManager* manager = UIManager::Instance();
    if (!manager) return;
    if (PanelTopBar* bar = manager->GetUI<PanelTopBar>()) bar->FlyDiamond(pWorldPos, pAmount);
}
