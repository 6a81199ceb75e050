#include "puzzles/PuzzleErasePart.h"

#include "engine/core/Log.h"
#include "foundation/GameManager.h"
#include "foundation/PlayerData.h"
#include "ui/PanelGame.h"
#include "ui/PanelTopBar.h"
#include "ui/UIManager.h"

void PuzzleErasePart::InitGame() {
    UIManager* ui = UIManager::Instance();
    if (ui) {
        if (ui->GetUI<PanelTopBar>()) ui->OpenUI<PanelTopBar>()->RefreshDiamond();
        if (ui->GetUI<PanelGame>()) {
            mUIGame = ui->OpenUI<PanelGame>();
            mUIGame->DelClickNext = [this] { ToNext(); };
        }
    }
    engine::Log::Info("Erase level " + std::to_string(PlayerData::Instance()->CurrentLevel()) + " (id " +
                      std::to_string(PlayerData::Instance()->CurrentLevelID()) + ") ready");
    LevelStart();
}

void PuzzleErasePart::ToNext() {
    PlayerData::Instance()->SetIsSpecialLevel(false);
    GameManager::Instance()->LoadGame();
}
