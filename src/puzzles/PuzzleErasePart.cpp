/*
 * Runs an erase level from building to win. BuildLevel ties the eraser's callbacks, gates picture
 * input to the eraser's open strokes and instantiates the level object. OnEraseEnd compares each
 * part's progress with mDoneRatio: a miss resets the parts, while a win sets mIsWin, tidies the
 * picture and schedules GameEnd. From there control passes through the level bar, a possible
 * progress bonus and MMOPassLevel, each step calling the next, until Win. The deferred steps check
 * a Ref first, since their target may have been destroyed meanwhile.
 */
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
#include "puzzles/RiddleText.h"
#include "reward/MMOModule.h"
#include "ui/PanelGame.h"
#include "ui/PanelTips.h"
#include "ui/UIManager.h"
#include "ui/UIUtils.h"
#include "ui/widgets/LanguageConfig.h"

namespace {
// The toast is opening over the game screen: it takes no touches, so the game screen's loss of focus to it does
// not stop erasing (the tip after a failed stroke must not hold up the next stroke).
bool ToastIsOpening() {
    UIManager* ui = UIManager::Instance();
    PanelTips* toast = ui ? ui->GetUI<PanelTips>() : nullptr;
    // The toast counts as opening while it is opened but not yet in the manager's open list; once
    // listed, it no longer does.
    if (!toast || !toast->IsOpened()) return false;
    for (const auto& panel : ui->OpenList())
        if (panel.Get() == toast) return false;
    return true;
}
} // namespace

// At a ratio of 0.9, correct parts need at least 0.9 and wrong parts at most 0.1. A correct part
// at 0.95 with a wrong one at 0.05 wins; the same with the wrong one at 0.2 loses.
bool PuzzleErasePart::IsWinningStroke(const std::vector<std::pair<bool, float>>& pParts, float pDoneRatio) {
    for (auto [correct, progress] : pParts) {
        if (correct && progress < pDoneRatio) return false;
        if (!correct && progress > 1 - pDoneRatio) return false;
    }
    return true;
}

bool PuzzleErasePart::HasLevelContent(int pLevelID) const {
    // The idle picture decides, not a level object: a level without an object of its own plays the
    // shared one, so the object would tell nothing.
    return engine::Resources::Resolve(Const::Path::GetLevelPic(pLevelID, "idle")).has_value();
}

void PuzzleErasePart::BuildLevel() {
    if (Eraser* eraser = mEraser.Get()) {
        engine::Ref<PuzzleErasePart> self(this);
        eraser->DelEraseBegin = [self] {
            if (self) self->OnStrokeBegin();
        };
        eraser->DelEraseEnd = [self] {
            if (self) self->OnEraseEnd();
        };
        eraser->ShowEraser(false);
        // The pictures take only strokes that began on the eraser area, up to and including their lift.
        engine::Ref<Eraser> eraserRef(eraser);
        // The gate belongs to MaskEraser as a whole, not to one picture, so OnDestroy has to
        // remove it. It holds a Ref and answers false once the eraser is gone.
        engine::MaskEraser::SetStrokeGate([eraserRef] { return eraserRef && eraserRef->IsStrokeOpen(); });
    } else {
        engine::Log::Error("Erase puzzle has no eraser");
    }

    // A level object of the level's own that cannot be built falls back to the shared one, so the level still plays.
    const std::string ownPath = LevelObjectPath(PlayerData::Instance()->CurrentLevelID());
    mLevel = BuildLevelObject(ownPath);
    // When the level has no object of its own, ownPath is already the shared path and a second try
    // would only repeat the failure.
    if (!mLevel && ownPath != kLevelPath) {
        engine::Log::Error("Erase level object cannot be built: " + ownPath + "; playing " + kLevelPath);
        mLevel = BuildLevelObject(kLevelPath);
    }
    if (LevelErasePart* level = mLevel.Get())
        level->Init();
    else
        engine::Log::Error(std::string("Erase level object cannot be built: ") + kLevelPath);
}

std::string PuzzleErasePart::LevelObjectPath(int pLevelID) {
    std::string own = Const::Path::GetEraseLevel(pLevelID);
    return engine::Resources::Resolve(own) ? own : std::string(kLevelPath);
}

engine::Ref<LevelErasePart> PuzzleErasePart::BuildLevelObject(const std::string& pPath) {
    auto asset = ResourceManager::Instance()->LoadRes<engine::PrefabAsset>(pPath);
    engine::SceneObject* levelObject = asset ? asset->Instantiate(nullptr) : nullptr;
    if (!levelObject) return {};
    levelObject->transform().localScale = {1, 1, 1};
    auto* level = levelObject->GetComponent<LevelErasePart>();
    // level is null in this case, so the Ref returned below is empty and BuildLevel can tell that
    // the build failed.
    if (!level) engine::SceneObject::Destroy(levelObject);
    return engine::Ref<LevelErasePart>(level);
}

void PuzzleErasePart::DressGameScreen(PanelGame& pGame) {
    engine::Ref<PuzzleErasePart> self(this);
    // Erasing follows the game screen's focus, so a panel opened over it stops strokes from
    // reaching the picture. mLevel is looked up on each call, not captured, so the level in place
    // at that time is the one switched.
    pGame.DelFocus = [self](bool pFocus) {
        if (!self || !self->mLevel) return;
        if (!pFocus && ToastIsOpening()) return;
        self->mLevel->EnableErase(pFocus);
    };

    PlayerData* player = PlayerData::Instance();
    if (player->IsSpecialLevel())
        pGame.SetLevelText(LanguageConfig::GetText("SpecialLevel"));
    else
        pGame.SetLevelText(LanguageConfig::GetText("Level") + " " + std::to_string(player->CurrentLevel()));
    // The riddle is looked up by level id, while the label above shows the level number. Without a
    // row the tip text stays as it was.
    if (const TableLevel* table = TableLevel::Instance())
        if (const DataLevel* row = table->GetData(std::to_string(player->CurrentLevelID())))
            pGame.SetTipText(RiddleForLanguage(LanguageConfig::CurrentLanguage(), row->TipEN, row->TipCN, row->TipJA));
}

// Left in place, the gate would answer false once this level's eraser is gone and block strokes on
// later pictures.
void PuzzleErasePart::OnDestroy() { engine::MaskEraser::SetStrokeGate(nullptr); }

std::vector<engine::SceneObject*> PuzzleErasePart::LevelGuides() const {
    if (LevelErasePart* level = mLevel.Get()) return level->GuideObjects();
    return {};
}

engine::SceneObject* PuzzleErasePart::PictureObject() const {
    LevelErasePart* level = mLevel.Get();
    return level ? level->Owner() : nullptr;
}

void PuzzleErasePart::ShowLevelTip(bool pShow) {
    if (LevelErasePart* level = mLevel.Get()) level->ShowTip(pShow);
}

void PuzzleErasePart::OnEraseEnd() {
    if (mIsWin) return;
    LevelErasePart* level = mLevel.Get();
    if (!level) return;
    std::vector<std::pair<bool, float>> parts;
    // Empty entries are left out, so they count neither for nor against the stroke.
    for (auto& part : level->ErasableParts())
        if (part) parts.emplace_back(part->IsCorrectPart(), part->CurrentProgress());
    mIsWin = IsWinningStroke(parts, mDoneRatio);

    level->ShowWin(mIsWin);
    if (PanelGame* game = mUIGame.Get()) game->ShowWin(mIsWin);
    if (auto* fx = mWinFx.Get()) fx->SetActive(mIsWin);

    if (mIsWin) {
        // A winning stroke may leave up to a tenth of a correct part at the default ratio, so the
        // part is hidden whole. Wrong parts are reset to undo stray erasing.
        for (auto& part : level->ErasableParts()) {
            if (!part) continue;
            if (part->IsCorrectPart())
                part->Owner()->SetActive(false);
            else
                part->ResetErase();
        }
        level->ShowTip(false);
        level->ShowGuide(false);
        // The next level's pictures, read and rasterised ahead once the win's first frames are drawn.
        engine::Ref<LevelErasePart> preparing(level);
        // The callback needs only the level object, so that is what it holds. At half a second it
        // is due before GameEnd at one second.
        const int next = NextLevelID();
        TimerManager::Instance()->Schedule(
            [preparing, next] {
                if (preparing) preparing->PreparePictures(next);
            },
            kNextPicturesDelaySeconds, 1, true, this);
        AudioManager::Instance()->PlaySound(AudioClipType::Right, 0.7f);
        VibrateManager::Instance()->Vibrate(VibrateType::Heavy, 1);
        if (PanelGame* game = mUIGame.Get()) game->ShowTopOpMask();
        engine::Ref<PuzzleErasePart> self(this);
        // The pause leaves the solved picture on show before the bonus steps begin.
        TimerManager::Instance()->Schedule(
            [self] {
                if (self) self->GameEnd();
            },
            1.0f, 1, false, this);
    } else {
        // Progress must not add up over strokes: two strokes that each clear half of a part do not
        // win.
        for (auto& part : level->ErasableParts())
            if (part) part->ResetErase();
        OnStrokeFailed();
        // The flag is not cleared again here, so the toast comes once in this component's life.
        if (!mHasShownOneStrokeTip) {
            mHasShownOneStrokeTip = true;
            UIUtils::ShowTips(LanguageConfig::GetText(kOneStrokeTipKey));
        }
    }
}

void PuzzleErasePart::GameEnd() {
    engine::Ref<PuzzleErasePart> self(this);
    int level = PlayerData::Instance()->CurrentLevel();
    // When the level bar reports true, the progress bonus is popped first and its callback passes
    // the level; otherwise the level is passed at once. Both ways lead to MMOPassLevel, so Win is
    // reached either way.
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
    // Cleared before the base class moves on, so the level that follows is not taken for a special
    // one.
    PlayerData::Instance()->SetIsSpecialLevel(false);
    PuzzleBase::ToNext();
}
