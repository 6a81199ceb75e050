/*
 * Runs a draw level from building to win. BuildLevel instantiates the level prefab and gives the
 * drawer its pencil and colour; the drawer then reports each stroke through the callbacks tied in
 * Awake, and OnDrawEnd judges it by the hit points touched and the length drawn. A miss goes to
 * OnStrokeFailed; a win sets mIsWin, which closes judging, and reaches Win through MMOModule's
 * callback. Pictures needed soon are rasterised ahead on timers. Deferred callbacks hold an
 * engine::Ref and test it, as this component may be gone when they run.
 */
#include "puzzles/PuzzleDrawPart.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/io/Prefab.h"
#include "engine/io/Resources.h"
#include "engine/render/Sprite.h"
#include "foundation/AudioManager.h"
#include "foundation/Const.h"
#include "foundation/EngineResourceLoaders.h"
#include "foundation/PlayerData.h"
#include "foundation/ResourceManager.h"
#include "foundation/TimerManager.h"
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

namespace {
// The picture of the Image on the level prefab's child named pChild; empty when there is none.
std::string PicturePath(const nlohmann::json& pLevel, std::string_view pChild) {
    // Reads the raw prefab JSON, so the path is found without instantiating the level. Direct
    // children alone are searched.
    auto children = pLevel.find("children");
    if (children == pLevel.end() || !children->is_array()) return {};
    for (const nlohmann::json& child : *children) {
        // The first child of this name settles the answer: if it has no usable Image the result is
        // empty, even when a later child shares the name.
        if (!child.is_object() || child.value("name", std::string()) != pChild) continue;
        auto components = child.find("components");
        if (components == child.end() || !components->is_array()) return {};
        for (const nlohmann::json& component : *components) {
            if (!component.is_object() || component.value("type", std::string()) != "Image") continue;
            auto fields = component.find("fields");
            if (fields == component.end() || !fields->is_object()) return {};
            auto sprite = fields->find("sprite");
            return sprite != fields->end() && sprite->is_string() ? sprite->get<std::string>() : std::string();
        }
    }
    return {};
}
} // namespace

void PuzzleDrawPart::PreparePictures(int pLevelID, std::initializer_list<std::string_view> pChildren) {
    LevelDrawPart* level = mLevel.Get();
    engine::SceneObject* idleObject = level ? level->mGobIdle.Get() : nullptr;
    engine::Image* idle = idleObject ? idleObject->GetComponent<engine::Image>() : nullptr;
    // The conditional makes a temporary shared_ptr, which this reference keeps alive to the end of
    // the function.
    const std::shared_ptr<engine::Sprite>& shown = idle ? idle->GetSprite() : nullptr;
    // The last drawn scale is the size to rasterise for, so without one there is nothing to
    // prepare. The negated test turns away a NaN scale as well.
    if (!shown || !(shown->LastScale() > 0)) return;
    ResourceManager* resources = ResourceManager::Instance();
    auto asset = resources->LoadRes<engine::PrefabAsset>(Const::Path::GetDrawLevel(pLevelID));
    if (!asset) return;
    for (std::string_view child : pChildren) {
        std::string path = PicturePath(asset->data, child);
        if (path.empty()) continue;
        if (auto sprite = resources->LoadRes<engine::Sprite>(path)) sprite->PrepareAsync(shown->LastScale());
    }
}

// With 8 hit points and a ratio of 0.5, 4 touched points are enough (4 / 8 = 0.5). A hint of
// length 2 then needs a line longer than 0.6 and shorter than max(8, 3) = 8, so a long scribble
// over every point still loses.
bool PuzzleDrawPart::IsWinningStroke(int pTouched, int pCount, float pDrawLength, float pTipLength, float pWinRatio) {
    if (pCount <= 0) return false;
    // The + 1 takes over for hints shorter than a third: at 0.2 the limit is max(0.8, 1.2) = 1.2,
    // which leaves short hints some room. Both limits are exclusive.
    bool lengthFits = pDrawLength > 0.3f * pTipLength && pDrawLength < std::max(4 * pTipLength, pTipLength + 1);
    return static_cast<float>(pTouched) / static_cast<float>(pCount) >= pWinRatio && lengthFits;
}

bool PuzzleDrawPart::HasLevelContent(int pLevelID) const {
    // Asks only whether the name resolves. A prefab that resolves but has no LevelDrawPart still
    // counts here and is reported by BuildLevel.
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
            // The drawer gets the icon's parent object, not the icon itself, and null when no icon
            // is set.
            engine::Image* icon = mImgPencilIcon.Get();
            drawer->InitDrawer(icon ? icon->Owner()->Parent() : nullptr, level->DrawColor());
        }
        // Shown only once the level is won: rasterised meanwhile, once the level is on screen.
        engine::Ref<PuzzleDrawPart> self(this);
        // Taken now, so the timer prepares the level built here whatever the current level is by
        // then.
        const int id = player->CurrentLevelID();
        TimerManager::Instance()->Schedule(
            [self, id] {
                // After a win the solved picture is already on show, so preparing it ahead has no
                // use.
                if (self && !self->mIsWin) self->PreparePictures(id, {"Gob_Win"});
            },
            kWinPictureDelaySeconds, 1, true, this);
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
    // Keeps a further stroke from passing the level, and starting its reward, a second time.
    if (mIsWin) return;
    LevelDrawPart* level = mLevel.Get();
    LineDrawer* drawer = mDrawer.Get();
    if (!level || !drawer) return;
    int count = static_cast<int>(level->DrawPath().size());
    // Only logs: IsWinningStroke returns false for a count of 0, so the stroke goes on as a miss.
    if (count == 0) engine::Log::Error("Draw level has no hit points: no stroke can win it");
    mIsWin = IsWinningStroke(pTouchedCount, count, drawer->DrawLength(), level->TipLength(), mWinRatio);

    // Runs for misses too, with false, so the level, the screen and the effect all follow the
    // latest verdict.
    level->ShowWin(mIsWin);
    if (PanelGame* game = mUIGame.Get()) game->ShowWin(mIsWin);
    if (engine::SceneObject* fx = mWinFx.Get()) fx->SetActive(mIsWin);
    level->ShowPath();

    int currentLevel = PlayerData::Instance()->CurrentLevel();
    // Logged for each judged stroke, won or lost, under the level number and not the level id.
    ORVSDKManager::Instance()->LogEvent(Const::AdsEvent::DrawLine, Const::AdsKey::Level, std::to_string(currentLevel));
    if (!mIsWin) {
        OnStrokeFailed();
        return;
    }

    level->ShowTip(false);
    level->ShowGuide(false);
    // The next level's first picture, read and rasterised ahead, a few frames on: the winning frame has enough to do.
    engine::Ref<PuzzleDrawPart> preparing(this);
    // Read at the moment of the win, so the delayed work does not depend on later changes to the
    // player's progress.
    const int next = NextLevelID();
    TimerManager::Instance()->Schedule(
        [preparing, next] {
            if (preparing) preparing->PreparePictures(next, {"Gob_Idle"});
        },
        kNextPictureDelaySeconds, 1, true, this);
    AudioManager::Instance()->PlaySound(AudioClipType::Right, 1.0f);
    VibrateManager::Instance()->Vibrate(VibrateType::Heavy, 1);
    engine::Ref<PuzzleDrawPart> self(this);
    // Win waits for this callback, so the result does not come before MMOModule hands control
    // back.
    MMO::MMOModule::Instance()->PassLevel(currentLevel, &PuzzleBase::GetBonus, [self] {
        if (self) self->Win();
    });
}

void PuzzleDrawPart::Reflect(engine::FieldVisitor& pVisitor) {
    // mLevel is not visited, because BuildLevel fills it at run time.
    PuzzleBase::Reflect(pVisitor);
    pVisitor.Field("mWinRatio", mWinRatio);
    engine::VisitRef(pVisitor, "mDrawer", mDrawer);
    engine::VisitRef(pVisitor, "mImgPencilIcon", mImgPencilIcon);
}
