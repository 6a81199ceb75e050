#include "puzzles/PuzzleDrawPart.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/io/Prefab.h"
#include "engine/io/Resources.h"
#include "foundation/AudioManager.h"
#include "foundation/Const.h"
#include "foundation/EngineResourceLoaders.h"
#include "foundation/PlayerData.h"
#include "foundation/ResourceManager.h"
#include "foundation/VibrateManager.h"
#include "monetisation/ORVSDKManager.h"
#include "reward/MMOModule.h"
#include "ui/PanelGame.h"

void PuzzleDrawPart::Awake() {
    if (LineDrawer* drawer = mDrawer.Get()) {
        engine::Ref<PuzzleDrawPart> self(this);
        drawer->DelDrawBegin = [self] {
            if (self) self->OnStrokeBegin();
        };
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

bool PuzzleDrawPart::HasLevelContent(int pLevelID) const {
    return engine::Resources::Resolve(Const::Path::GetDrawLevel(pLevelID)).has_value();
}

void PuzzleDrawPart::BuildLevel() {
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
}

void PuzzleDrawPart::ShowGuide(bool pShow) {
    if (LevelDrawPart* level = mLevel.Get()) level->ShowGuide(pShow);
}

std::vector<engine::SceneObject*> PuzzleDrawPart::LevelGuides() const {
    LevelDrawPart* level = mLevel.Get();
    if (!level || !level->mGobGuide) return {};
    return {level->mGobGuide.Get()};
}

engine::SceneObject* PuzzleDrawPart::PictureObject() const {
    LevelDrawPart* level = mLevel.Get();
    return level ? level->Owner() : nullptr;
}

void PuzzleDrawPart::ShowLevelTip(bool pShow) {
    if (LevelDrawPart* level = mLevel.Get()) level->ShowTip(pShow);
}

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
    if (!mIsWin) {
        OnStrokeFailed();
        return;
    }

    level->ShowTip(false);
    level->ShowGuide(false);
    AudioManager::Instance()->PlaySound(AudioClipType::Right, 1.0f);
    VibrateManager::Instance()->Vibrate(VibrateType::Heavy, 1);
    engine::Ref<PuzzleDrawPart> self(this);
    MMO::MMOModule::Instance()->PassLevel(currentLevel, &PuzzleBase::GetBonus, [self] {
        if (self) self->Win();
    });
}

void PuzzleDrawPart::Reflect(engine::FieldVisitor& pVisitor) {
    PuzzleBase::Reflect(pVisitor);
    pVisitor.Field("mWinRatio", mWinRatio);
    engine::VisitRef(pVisitor, "mDrawer", mDrawer);
    engine::VisitRef(pVisitor, "mImgPencilIcon", mImgPencilIcon);
}
