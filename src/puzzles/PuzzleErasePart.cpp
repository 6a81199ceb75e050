#include "puzzles/PuzzleErasePart.h"

#include "engine/core/Log.h"
#include "engine/erase/MaskEraser.h"
#include "engine/io/Resources.h"
#include "foundation/AudioManager.h"
#include "foundation/Const.h"
#include "foundation/EngineResourceLoaders.h"
#include "foundation/GameConfig.h"
#include "foundation/PlayerData.h"
#include "foundation/ResourceManager.h"
#include "foundation/TableLevel.h"
#include "foundation/TimerManager.h"
#include "foundation/VibrateManager.h"
#include "reward/MMOModule.h"
#include "ui/PanelGame.h"
#include "ui/widgets/LanguageConfig.h"

bool PuzzleErasePart::IsWinningStroke(const std::vector<std::pair<bool, float>>& pParts, float pDoneRatio) {
    for (auto [correct, progress] : pParts) {
        if (correct && progress < pDoneRatio) return false;
        if (!correct && progress > 1 - pDoneRatio) return false;
    }
    return true;
}

bool PuzzleErasePart::HasLevelContent(int pLevelID) const {
    return engine::Resources::Resolve(Const::Path::GetLevelPic(pLevelID, "idle")).has_value();
}

void PuzzleErasePart::BuildLevel() {
    if (Eraser* eraser = mEraser.Get()) {
        engine::Ref<PuzzleErasePart> self(this);
        eraser->DelEraseEnd = [self] {
            if (self) self->OnEraseEnd();
        };
        eraser->ShowEraser(false);
        // The pictures take only strokes that began on the eraser area, up to and including their lift.
        engine::Ref<Eraser> eraserRef(eraser);
        engine::MaskEraser::SetStrokeGate([eraserRef] { return eraserRef && eraserRef->IsStrokeOpen(); });
    } else {
        engine::Log::Error("Erase puzzle has no eraser");
    }

    auto asset = ResourceManager::Instance()->LoadRes<engine::PrefabAsset>(kLevelPath);
    engine::SceneObject* levelObject = asset ? asset->Instantiate(nullptr) : nullptr;
    if (levelObject) {
        levelObject->transform().localScale = {1, 1, 1};
        mLevel = levelObject->GetComponent<LevelErasePart>();
    }
    if (LevelErasePart* level = mLevel.Get())
        level->Init();
    else
        engine::Log::Error(std::string("Erase level object cannot be built: ") + kLevelPath);
}

void PuzzleErasePart::DressGameScreen(PanelGame& pGame) {
    engine::Ref<PuzzleErasePart> self(this);
    pGame.DelFocus = [self](bool pFocus) {
        if (self && self->mLevel) self->mLevel->EnableErase(pFocus);
    };

    PlayerData* player = PlayerData::Instance();
    if (player->IsSpecialLevel())
        pGame.SetLevelText(LanguageConfig::GetText("SpecialLevel"));
    else
        pGame.SetLevelText(LanguageConfig::GetText("Level") + " " + std::to_string(player->CurrentLevel()));
    if (const TableLevel* table = TableLevel::Instance())
        if (const DataLevel* row = table->GetData(std::to_string(player->CurrentLevelID())))
            pGame.SetTipText(LanguageConfig::CurrentLanguage() == LanguageType::Chinese ? row->TipCN : row->TipEN);
}

void PuzzleErasePart::OnDestroy() { engine::MaskEraser::SetStrokeGate(nullptr); }

void PuzzleErasePart::ShowLevelTip(bool pShow) {
    if (LevelErasePart* level = mLevel.Get()) level->ShowTip(pShow);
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
        level->PreparePictures(NextLevelID());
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
            MMO::MMOModule::Instance()->PopBonusGeneral(level, MMO::MMOBonusType::LevelProgress, &PuzzleBase::GetBonus,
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
    MMO::MMOModule::Instance()->PassLevel(PlayerData::Instance()->CurrentLevel(), &PuzzleBase::GetBonus, [self] {
        if (self) self->Win();
    });
}

void PuzzleErasePart::ToNext() {
    PlayerData::Instance()->SetIsSpecialLevel(false);
    PuzzleBase::ToNext();
}
