#include "puzzles/PuzzleDrawPart.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/io/Prefab.h"
#include "foundation/AudioManager.h"
#include "foundation/Const.h"
#include "foundation/EngineResourceLoaders.h"
#include "foundation/GameManager.h"
#include "foundation/PlayerData.h"
#include "foundation/ResourceManager.h"
#include "foundation/TimerManager.h"
#include "foundation/Tools.h"
#include "foundation/VibrateManager.h"
#include "monetisation/AdsUtils.h"
#include "monetisation/ORVSDKManager.h"
#include "reward/MMOModule.h"
#include "ui/PanelGame.h"
#include "ui/PanelTopBar.h"
#include "ui/UIManager.h"
#include "ui/UIUtils.h"

void PuzzleDrawPart::Awake() {
    if (LineDrawer* drawer = mDrawer.Get()) {
        engine::Ref<PuzzleDrawPart> self(this);
        drawer->DelDrawEnd = [self](int pTouched) {
            if (self) self->OnDrawEnd(pTouched);
        };
    }
}

bool PuzzleDrawPart::IsWinningStroke(int pTouched, int pCount, float pDrawLength, float pTipLength, float pWinRatio) {
    if (pCount <= 0) return false;
    bool lengthFits = pDrawLength > 0.3f * pTipLength && pDrawLength < std::max(4 * pTipLength, pTipLength + 1);
    return static_cast<float>(pTouched) / static_cast<float>(pCount) >= pWinRatio && lengthFits;
}

void PuzzleDrawPart::InitGame() {
    PlayerData* player = PlayerData::Instance();
    std::string path = Const::Path::GetDrawLevel(player->CurrentLevelID());
    auto asset = ResourceManager::Instance()->LoadRes<engine::PrefabAsset>(path);
    engine::SceneObject* levelObject = asset ? asset->Instantiate(mCtnLevel.Get()) : nullptr;
    if (levelObject) {
        levelObject->transform().localScale = {1, 1, 1};
        mLevel.Reset(levelObject->GetComponent<LevelDrawPart>());
        if (!mLevel) engine::Log::Error("Draw level " + path + " has no LevelDrawPart");
    }
    if (LevelDrawPart* level = mLevel.Get()) {
        level->BlinkTip();
        if (LineDrawer* drawer = mDrawer.Get()) {
            engine::Image* icon = mImgPencilIcon.Get();
            drawer->InitDrawer(icon ? icon->Owner()->Parent() : nullptr, level->DrawColor());
        }
    }

    UIManager* ui = UIManager::Instance();
    if (!ui) {
        engine::Log::Error("Draw puzzle: the game scene has no UI manager");
        return;
    }
    if (auto* topBar = ui->OpenUI<PanelTopBar>()) topBar->RefreshResIcon(MMO::MMOModule::Instance()->IsAccessible());
    mUIGame = ui->OpenUI<PanelGame>();
    if (PanelGame* game = mUIGame.Get()) {
        engine::Ref<PuzzleDrawPart> self(this);
        game->DelClickTip = [self] {
            if (self) self->ShowTip();
        };
        game->DelClickNext = [self] {
            if (self) self->ToNext();
        };
    }
    LevelStart();
}

void PuzzleDrawPart::ShowGuide(bool pShow) {
    if (LevelDrawPart* level = mLevel.Get()) level->ShowGuide(pShow);
}

void PuzzleDrawPart::ShowTip() {
    engine::Ref<PuzzleDrawPart> self(this);
    AdsUtils::PlayReward(ORVRVPositionName::RV_Get_Tips, std::function<void()>([self] {
                             if (self) self->TipAdSucceed();
                         }));
}

void PuzzleDrawPart::TipAdSucceed() {
    if (PanelGame* game = mUIGame.Get()) game->ShowTipBtn(false);
    if (LevelDrawPart* level = mLevel.Get()) level->ShowTip(true);
}

void PuzzleDrawPart::ToNext() { GameManager::Instance()->LoadGame(); }

void PuzzleDrawPart::OnDrawEnd(int pTouchedCount) {
    if (mIsWin) return;
    LevelDrawPart* level = mLevel.Get();
    LineDrawer* drawer = mDrawer.Get();
    if (!level || !drawer) return;
    int count = static_cast<int>(level->DrawPath().size());
    if (count == 0) engine::Log::Error("Draw level has no hit points: no stroke can win it");
    mIsWin = IsWinningStroke(pTouchedCount, count, drawer->DrawLength(), level->TipLength(), mWinRatio);

    level->ShowWin(mIsWin);
    if (PanelGame* game = mUIGame.Get()) game->ShowWin(mIsWin);
    if (engine::SceneObject* fx = mWinFx.Get()) fx->SetActive(mIsWin);
    level->ShowPath();

    int currentLevel = PlayerData::Instance()->CurrentLevel();
    ORVSDKManager::Instance()->LogEvent(Const::AdsEvent::DrawLine, Const::AdsKey::Level, std::to_string(currentLevel));
    if (!mIsWin) return;

    level->ShowTip(false);
    level->ShowGuide(false);
    AudioManager::Instance()->PlaySound(AudioClipType::Right, 1.0f);
    VibrateManager::Instance()->Vibrate(VibrateType::Heavy, 1);
    engine::Ref<PuzzleDrawPart> self(this);
    MMO::MMOModule::Instance()->PassLevel(currentLevel, &PuzzleDrawPart::GetDiamond, [self] {
        if (self) self->Win();
    });
}

void PuzzleDrawPart::Win() {
    ORVSDKManager::Instance()->LevelEnd(PlayerData::Instance()->CurrentLevel(), StageResult::StageSucc);
    engine::Ref<PuzzleDrawPart> self(this);
    TimerManager::Instance()->Schedule(
        [self] {
            if (self) self->Over();
        },
        0.5f, 1, false, this);
}

void PuzzleDrawPart::Over() {
    engine::Ref<PanelGame> game = mUIGame;
    AdsUtils::PlayInterstitial(ORVIVAdPositionName::IV_Game_Success, [game] {
        if (game) game->ShowOver();
    });
    PlayerData* player = PlayerData::Instance();
    player->SetCurrentLevel(Tools::SaturatingAdd(player->CurrentLevel(), 1));
}

void PuzzleDrawPart::GetDiamond(engine::Vec3 pPos, int pAmount) {
    PlayerData* player = PlayerData::Instance();
    player->SetDiamond(Tools::SaturatingAdd(player->Diamond(), pAmount));
    UIUtils::FlyDiamond(pPos, pAmount);
}

void PuzzleDrawPart::Reflect(engine::FieldVisitor& pVisitor) {
    PuzzleBase::Reflect(pVisitor);
    pVisitor.Field("mWinRatio", mWinRatio);
    engine::VisitRef(pVisitor, "mDrawer", mDrawer);
    engine::VisitRef(pVisitor, "mImgPencilIcon", mImgPencilIcon);
}
