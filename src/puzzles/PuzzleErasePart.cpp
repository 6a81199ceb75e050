#include "puzzles/PuzzleErasePart.h"

#include "engine/core/Log.h"
#include "engine/erase/MaskEraser.h"
#include "foundation/AudioManager.h"
#include "foundation/EngineResourceLoaders.h"
#include "foundation/GameManager.h"
#include "foundation/PlayerData.h"
#include "foundation/ResourceManager.h"
#include "foundation/TableLevel.h"
#include "foundation/TimerManager.h"
#include "foundation/Tools.h"
#include "foundation/VibrateManager.h"
#include "monetisation/AdsUtils.h"
#include "monetisation/ORVSDKManager.h"
#include "reward/MMOModule.h"
#include "ui/LanguageConfig.h"
#include "ui/PanelGame.h"
#include "ui/PanelTopBar.h"
#include "ui/UIManager.h"
#include "ui/UIUtils.h"

bool PuzzleErasePart::IsWinningStroke(const std::vector<std::pair<bool, float>>& pParts, float pDoneRatio) {
    for (auto [correct, progress] : pParts) {
        if (correct && progress < pDoneRatio) return false;
        if (!correct && progress > 1 - pDoneRatio) return false;
    }
    return true;
}

void PuzzleErasePart::InitGame() {
    engine::Ref<PuzzleErasePart> self(this);
    if (Eraser* eraser = mEraser.Get()) {
        eraser->DelEraseEnd = [self] {
            if (self) self->OnEraseEnd();
        };
        eraser->ShowEraser(false);
        // The pictures take only strokes that began on the eraser area.
        engine::Ref<Eraser> eraserRef(eraser);
        engine::MaskEraser::SetStrokeGate([eraserRef] { return eraserRef && eraserRef->IsErasing(); });
    } else {
        engine::Log::Error("Erase puzzle has no eraser");
    }

    auto asset = ResourceManager::Instance()->LoadRes<engine::PrefabAsset>(LEVEL_PATH);
    engine::SceneObject* levelObject = asset ? asset->Instantiate(nullptr) : nullptr;
    if (levelObject) {
        levelObject->transform().localScale = {1, 1, 1};
        mLevel = levelObject->GetComponent<LevelErasePart>();
    }
    if (LevelErasePart* level = mLevel.Get())
        level->Init();
    else
        engine::Log::Error(std::string("Erase level object cannot be built: ") + LEVEL_PATH);

    UIManager* ui = UIManager::Instance();
    if (!ui) {
        engine::Log::Error("Erase puzzle: the game scene has no UI manager");
        return;
    }
    ui->OpenUI<PanelTopBar>()->RefreshResIcon(MMO::MMOModule::Instance()->IsAccessible());
    mUIGame = ui->OpenUI<PanelGame>();
    mUIGame->DelClickTip = [self] {
        if (self) self->ShowTip();
    };
    mUIGame->DelClickNext = [self] {
        if (self) self->ToNext();
    };
    mUIGame->DelFocus = [self](bool pFocus) {
        if (self && self->mLevel) self->mLevel->EnableErase(pFocus);
    };

    PlayerData* player = PlayerData::Instance();
    if (player->IsSpecialLevel())
        mUIGame->SetLevelText(LanguageConfig::GetText("SpecialLevel"));
    else
        mUIGame->SetLevelText(LanguageConfig::GetText("Level") + " " + std::to_string(player->CurrentLevel()));
    if (const TableLevel* table = TableLevel::Instance())
        if (const DataLevel* row = table->GetData(std::to_string(player->CurrentLevelID())))
            mUIGame->SetTipText(LanguageConfig::CurrentLanguage() == LanguageType::Chinese ? row->TipCN : row->TipEN);
    LevelStart();
}

void PuzzleErasePart::OnDestroy() { engine::MaskEraser::SetStrokeGate(nullptr); }

void PuzzleErasePart::ShowTip() {
    engine::Ref<PuzzleErasePart> self(this);
    AdsUtils::PlayReward(ORVRVPositionName::RV_Get_Tips, std::function<void()>([self] {
                             if (self) self->TipAdSucceed();
                         }));
}

void PuzzleErasePart::TipAdSucceed() {
    if (PanelGame* game = mUIGame.Get()) game->ShowTipBtn(false);
    if (LevelErasePart* level = mLevel.Get()) level->ShowTip(true);
}

void PuzzleErasePart::OnEraseEnd() {
    if (mIsWin) return;
    LevelErasePart* level = mLevel.Get();
    if (!level) return;
    std::vector<std::pair<bool, float>> parts;
    for (auto& part : level->ErasableParts())
        if (part) parts.emplace_back(part->IsCorrectPart(), part->CurrentProgress());
    mIsWin = IsWinningStroke(parts, mDoneRatio);

    level->ShowWin(mIsWin);
    if (PanelGame* game = mUIGame.Get()) game->ShowWin(mIsWin);
    if (auto* fx = mWinFx.Get()) fx->SetActive(mIsWin);

    if (mIsWin) {
        for (auto& part : level->ErasableParts()) {
            if (!part) continue;
            if (part->IsCorrectPart())
                part->Owner()->SetActive(false);
            else
                part->ResetErase();
        }
        level->ShowTip(false);
        level->ShowGuide(false);
        AudioManager::Instance()->PlaySound(AudioClipType::Right, 0.7f);
        VibrateManager::Instance()->Vibrate(VibrateType::Heavy, 1);
        if (PanelGame* game = mUIGame.Get()) game->ShowTopOpMask();
        engine::Ref<PuzzleErasePart> self(this);
        TimerManager::Instance()->Schedule(
            [self] {
                if (self) self->GameEnd();
            },
            1.0f, 1, false, this);
    } else {
        for (auto& part : level->ErasableParts())
            if (part) part->ResetErase();
    }
}

void PuzzleErasePart::GameEnd() {
    engine::Ref<PuzzleErasePart> self(this);
    int level = PlayerData::Instance()->CurrentLevel();
    auto reached = [self, level](bool pReached) {
        if (!self) return;
        if (pReached) {
            MMO::MMOModule::Instance()->PopBonusGeneral(
                level, MMO::MMOBonusType::LevelProgress,
                [self](engine::Vec3 pPos, int pBonus) {
                    if (self) self->GetBonus(pPos, pBonus);
                },
                [self] {
                    if (self) self->MMOPassLevel();
                });
        } else {
            self->MMOPassLevel();
        }
    };
    PanelGame* game = mUIGame.Get();
    if (game && game->LevelBar())
        game->LevelBar()->PassLevel(level, reached);
    else
        reached(false);
}

void PuzzleErasePart::MMOPassLevel() {
    engine::Ref<PuzzleErasePart> self(this);
    MMO::MMOModule::Instance()->PassLevel(
        PlayerData::Instance()->CurrentLevel(),
        [self](engine::Vec3 pPos, int pBonus) {
            if (self) self->GetBonus(pPos, pBonus);
        },
        [self] {
            if (self) self->Win();
        });
}

void PuzzleErasePart::GetBonus(engine::Vec3 pPos, int pBonus) {
    PlayerData* player = PlayerData::Instance();
    player->SetDiamond(Tools::SaturatingAdd(player->Diamond(), pBonus));
    UIUtils::FlyDiamond(pPos, pBonus);
}

void PuzzleErasePart::Win() {
    ORVSDKManager::Instance()->LevelEnd(PlayerData::Instance()->CurrentLevel(), StageResult::StageSucc);
    engine::Ref<PuzzleErasePart> self(this);
    TimerManager::Instance()->Schedule(
        [self] {
            if (self) self->Over();
        },
        0.5f, 1, false, this);
}

void PuzzleErasePart::Over() {
    engine::Ref<PanelGame> game = mUIGame;
    AdsUtils::PlayInterstitial(ORVIVAdPositionName::IV_Game_Success, [game] {
        if (game) game->ShowOver();
    });
    PlayerData* player = PlayerData::Instance();
    player->SetCurrentLevel(Tools::SaturatingAdd(player->CurrentLevel(), 1));
}

void PuzzleErasePart::ToNext() {
    PlayerData::Instance()->SetIsSpecialLevel(false);
    GameManager::Instance()->LoadGame();
}
