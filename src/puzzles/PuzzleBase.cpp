/*
 * Runs the parts of a level that the puzzle kinds share, from opening the screens to moving on
 * after a win. InitGame calls the hooks of the derived kind in a fixed order, and the game
 * screen's buttons come back through ShowTip and ToNext. Win leads to Over after a delay, and Over
 * advances the stored level number, which NextLevelID also reads. OnStrokeBegin and OnStrokeFailed
 * work as a pair through mHiddenGuides.
 */
#include "puzzles/PuzzleBase.h"

#include "engine/core/Log.h"
#include "engine/tween/TransformTweens.h"
#include "foundation/AudioManager.h"
#include "foundation/FlowPort.h"
#include "foundation/GameConfig.h"
#include "foundation/PlayerData.h"
#include "foundation/TimerManager.h"
#include "foundation/Tools.h"
#include "monetisation/AdsUtils.h"
#include "monetisation/ORVSDKManager.h"
#include "puzzles/LevelFade.h"
#include "reward/MMOModule.h"
#include "ui/PanelTopBar.h"
#include "ui/UIManager.h"
#include "ui/UIUtils.h"

void PuzzleBase::InitGame() {
    BuildLevel();
    PanelGame* game = OpenGameScreen();
    // Without a game screen the level stays built, but nothing is dressed and no level start is
    // reported.
    if (!game) return;
    DressGameScreen(*game);
    LevelStart();
}

PanelGame* PuzzleBase::OpenGameScreen() {
    UIManager* ui = UIManager::Instance();
    if (!ui) {
        engine::Log::Error(std::string(KindName()) + ": the game scene has no UI manager");
        return nullptr;
    }
    if (auto* topBar = ui->OpenUI<PanelTopBar>()) topBar->RefreshResIcon(MMO::MMOModule::Instance()->IsAccessible());
    mUIGame = ui->OpenUI<PanelGame>();
    PanelGame* game = mUIGame.Get();
    if (!game) {
        engine::Log::Error(std::string(KindName()) + ": the game scene has no game screen");
        return nullptr;
    }
    engine::Ref<PuzzleBase> self(this);
    game->DelClickTip = [self] {
        if (self) self->ShowTip();
    };
    game->DelClickNext = [self] {
        if (self) self->ToNext();
    };
    return game;
}

void PuzzleBase::LevelStart() {
    if (auto* fx = mWinFx.Get()) fx->SetActive(false);
    ORVSDKManager::Instance()->LevelStart(PlayerData::Instance()->CurrentLevel());
}

void PuzzleBase::OnStrokeBegin() {
    if (mIsWin) return;
    for (engine::SceneObject* guide : LevelGuides()) {
        // Only guides that are showing are remembered, so a failed stroke never brings up one that
        // was already off. It also keeps a guide from being listed twice when two strokes begin
        // without a failure between them.
        if (!guide || !guide->ActiveSelf()) continue;
        guide->SetActive(false);
        mHiddenGuides.emplace_back(guide);
    }
    if (engine::SceneObject* picture = PictureObject()) engine::Tween::KillTweensOf(picture, true);
}

void PuzzleBase::OnStrokeFailed() {
    AudioManager::Instance()->PlaySound(AudioClipType::Wrong, kWrongVolume);
    if (engine::SceneObject* picture = PictureObject()) {
        // A second failure within the 0.3 s shake would otherwise punch from a displaced position
        // and leave the picture off its place.
        engine::Tween::KillTweensOf(picture, true);
        engine::TweenPunchPosition(picture, ShakePunch(), kShakeSeconds, kShakeVibrato, kShakeElasticity);
    }
    int level = PlayerData::Instance()->CurrentLevel();
    // On levels 1 to 3 the hidden guides return; from level 4 on they stay hidden and the list is
    // just emptied.
    if (level >= 1 && level <= kGuideLevelCount)
        for (auto& guide : mHiddenGuides)
            if (guide) guide->SetActive(true);
    mHiddenGuides.clear();
}

void PuzzleBase::ShowTip() {
    engine::Ref<PuzzleBase> self(this);
    // The hint is given in the callback alone, and the Ref covers a controller that is gone by the
    // time the advertisement reports back.
    AdsUtils::PlayReward(ORVRVPositionName::RV_Get_Tips, std::function<void()>([self] {
                             if (self) self->TipAdSucceed();
                         }));
}

void PuzzleBase::TipAdSucceed() {
    engine::Log::Info("Level tip shown");
    if (PanelGame* game = mUIGame.Get()) game->ShowTipBtn(false);
    ShowLevelTip(true);
}

void PuzzleBase::GetBonus(engine::Vec3 pPos, int pBonus) {
    PlayerData* player = PlayerData::Instance();
    player->SetDiamond(Tools::SaturatingAdd(player->Diamond(), pBonus));
    UIUtils::FlyDiamond(pPos, pBonus);
}

void PuzzleBase::Win() {
    // Reported before Over raises the level number, so the result is booked on the level just
    // played.
    ORVSDKManager::Instance()->LevelEnd(PlayerData::Instance()->CurrentLevel(), StageResult::StageSucc);
    engine::Ref<PuzzleBase> self(this);
    TimerManager::Instance()->Schedule(
        [self] {
            if (self) self->Over();
        },
        0.5f, 1, false, this);
}

void PuzzleBase::Over() {
    // The callback holds its own Ref to the screen, so showing the result does not depend on this
    // controller still existing.
    engine::Ref<PanelGame> game = mUIGame;
    AdsUtils::PlayInterstitial(ORVIVAdPositionName::IV_Game_Success, [game] {
        if (game) game->ShowOver();
    });
    PlayerData* player = PlayerData::Instance();
    // Outside the advertisement callback on purpose of order: progress is stored even if that
    // callback comes late.
    player->SetCurrentLevel(Tools::SaturatingAdd(player->CurrentLevel(), 1));
}

void PuzzleBase::ToNext() {
    // The callback captures nothing, so it can run under the cover whatever has become of this
    // controller.
    LevelFade::Run([] { FlowPort::Get().LoadGame(); });
}

int PuzzleBase::NextLevelID() {
    const GameConfig* config = GameConfig::Instance();
    if (!config || config->LevelList.empty()) return 0;
    const size_t count = config->LevelList.size();
    // The level number advances by one after a win.
    const long long next = static_cast<long long>(PlayerData::Instance()->CurrentLevel());
    // Level numbers start at 1 and list indexes at 0, so the current number is already the index
    // of the following entry. In a list of 5, level 3 gives index 3, the fourth entry, and level 5
    // wraps to index 0.
    long long index = next % static_cast<long long>(count);
    // The remainder keeps the sign of a negative number: -2 in a list of 5 gives -2, which becomes
    // index 3.
    if (index < 0) index += static_cast<long long>(count);
    return config->LevelList[static_cast<size_t>(index)];
}
