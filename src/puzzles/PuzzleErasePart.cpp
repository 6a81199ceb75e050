#include "puzzles/PuzzleErasePart.h"

#include "engine/core/Log.h"
#include "foundation/GameManager.h"
#include "foundation/PlayerData.h"
#include "foundation/TableLevel.h"
#include "reward/MMOModule.h"
#include "ui/LanguageConfig.h"
#include "ui/PanelGame.h"
#include "ui/PanelTopBar.h"
#include "ui/UIManager.h"

void PuzzleErasePart::InitGame() {
    UIManager* ui = UIManager::Instance();
    if (!ui) {
        engine::Log::Error("Erase puzzle: the game scene has no UI manager");
        return;
    }
    ui->OpenUI<PanelTopBar>()->RefreshResIcon(MMO::MMOModule::Instance()->IsAccessible());
    mUIGame = ui->OpenUI<PanelGame>();
    engine::Ref<PuzzleErasePart> self(this);
    mUIGame->DelClickNext = [self] {
        if (self) self->ToNext();
    };

    PlayerData* player = PlayerData::Instance();
    if (player->IsSpecialLevel()) mUIGame->SetLevelText(LanguageConfig::GetText("SpecialLevel"));
    else mUIGame->SetLevelText(LanguageConfig::GetText("Level") + " " + std::to_string(player->CurrentLevel()));
    if (const TableLevel* table = TableLevel::Instance())
        if (const DataLevel* row = table->GetData(std::to_string(player->CurrentLevelID())))
            mUIGame->SetTipText(LanguageConfig::CurrentLanguage() == LanguageType::Chinese ? row->TipCN : row->TipEN);
    LevelStart();
}

void PuzzleErasePart::ToNext() {
    PlayerData::Instance()->SetIsSpecialLevel(false);
    GameManager::Instance()->LoadGame();
}
