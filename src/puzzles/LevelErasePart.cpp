#include "puzzles/LevelErasePart.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/FrameProfile.h"
#include "engine/core/Log.h"
#include "engine/io/Resources.h"
#include "engine/render/Camera.h"
#include "foundation/Const.h"
#include "foundation/EngineResourceLoaders.h"
#include "foundation/PlayerData.h"
#include "foundation/ResourceManager.h"
#include "foundation/TimerManager.h"

void LevelErasePart::Awake() {
    mGobIdle = Owner()->Find("Gob_Idle");
    mGobWin = Owner()->Find("Gob_Win");
    mGobGuide = Owner()->Find("Gob_Guide");
    mCtnErasableParts = Owner()->Find("Gob_Idle/Ctn_ErasableParts");
    mErasableParts.clear();
    if (engine::SceneObject* container = mCtnErasableParts.Get()) {
        for (size_t i = 0; i < container->ChildCount(); ++i)
            if (auto* part = container->Child(i)->GetComponent<ErasablePicture>()) mErasableParts.emplace_back(part);
    }
}

void LevelErasePart::Init() {
    int id = PlayerData::Instance()->CurrentLevelID();
    ResourceManager* resources = ResourceManager::Instance();
    auto picture = [&](const char* pName) {
        return resources->LoadRes<engine::Sprite>(Const::Path::GetLevelPic(id, pName));
    };
    if (auto* idle = mSprIdle.Get()) idle->SetSprite(picture("idle"));
    if (auto* win = mSprWin.Get()) {
        win->SetSprite(picture("win"));
        // Shown only once the level is won: rasterised meanwhile, once the level is on screen, so that its first
        // frame does not share the processor with it.
        engine::Ref<LevelErasePart> self(this);
        TimerManager::Instance()->Schedule(
            [self] {
                engine::SpriteRenderer* shown = self ? self->mSprWin.Get() : nullptr;
                engine::Camera* camera = engine::Camera::Main();
                if (shown && camera && shown->GetSprite())
                    shown->GetSprite()->PrepareAsync(shown->PixelsPerSpriteUnit(*camera));
            },
            kWinPictureDelaySeconds, 1, true, this);
    }
    if (mErasableParts.empty()) engine::Log::Error("Erase level has no erasable part");
    for (size_t i = 0; i < mErasableParts.size(); ++i) {
        ErasablePicture* part = mErasableParts[i].Get();
        if (!part) continue;
        const std::string name = PartPictureName(i);
        auto* renderer = part->Owner()->GetComponent<engine::SpriteRenderer>();
        auto sprite = engine::Resources::Resolve(Const::Path::GetLevelPic(id, name)) ? picture(name.c_str()) : nullptr;
        if (!renderer || !sprite) {
            // A correct part without its picture can never be erased: the level cannot be won.
            engine::Log::Error("Erase level " + std::to_string(id) + ": part " + part->Owner()->Name() +
                               " has no picture " + Const::Path::GetLevelPic(id, name));
            continue;
        }
        renderer->SetSprite(sprite);
        part->Init();
    }
    int level = PlayerData::Instance()->CurrentLevel();
    if (!mGobGuides.empty() && static_cast<int>(mGobGuides.size()) >= level) {
        for (size_t i = 0; i < mGobGuides.size(); ++i)
            if (auto* guide = mGobGuides[i].Get()) guide->SetActive(static_cast<long long>(i) + 1 == level);
    }
    // A level object's own hand guides the first levels only, as the draw game's does.
    if (auto* guide = mGobGuide.Get()) guide->SetActive(level < 4);
    ShowWin(false);
}

void LevelErasePart::PreparePictures(int pLevelID) {
    auto lastScale = [](engine::SpriteRenderer* pRenderer) {
        const auto& sprite = pRenderer ? pRenderer->GetSprite() : nullptr;
        return sprite && sprite->LastScale() > 0 ? sprite->LastScale() : 1.0f;
    };
    // Its win picture is only read now (scale 0): it is rasterised once the level is built (Init), to hold fewer
    // rasters at once. The erasable parts' masks are made from their pictures at their own size; the next level's
    // parts are "erase1", "erase2"... up to the first one missing.
    auto pending = std::make_shared<std::vector<std::pair<std::string, float>>>();
    pending->emplace_back(Const::Path::GetLevelPic(pLevelID, "idle"), lastScale(mSprIdle.Get()));
    pending->emplace_back(Const::Path::GetLevelPic(pLevelID, "win"), 0.0f);
    constexpr size_t kMostParts = 8;
    for (size_t i = 0; i < kMostParts; ++i) {
        std::string path = Const::Path::GetLevelPic(pLevelID, PartPictureName(i));
        if (!engine::Resources::Resolve(path)) break;
        pending->emplace_back(std::move(path), 1.0f);
    }
    // Reading a picture and setting up its raster are each work enough for a frame that also draws: read first.
    for (size_t i = pending->size(); i-- > 0;)
        if ((*pending)[i].second > 0)
            pending->insert(pending->begin() + static_cast<std::ptrdiff_t>(i), {(*pending)[i].first, 0.0f});
    std::reverse(pending->begin(), pending->end());
    PrepareNextPicture(engine::Ref<LevelErasePart>(this), std::move(pending));
}

void LevelErasePart::DecodePicturesNow(int pLevelID) {
    auto decode = [](const std::string& pPath) {
        if (auto sprite = ResourceManager::Instance()->LoadRes<engine::Sprite>(pPath)) sprite->PrepareAsync(1.0f);
    };
    decode(Const::Path::GetLevelPic(pLevelID, "idle"));
    constexpr size_t kMostParts = 8;
    for (size_t i = 0; i < kMostParts; ++i) {
        std::string path = Const::Path::GetLevelPic(pLevelID, PartPictureName(i));
        if (!engine::Resources::Resolve(path)) break;
        decode(path);
    }
}

void LevelErasePart::PrepareNextPicture(engine::Ref<LevelErasePart> pLevel,
                                        std::shared_ptr<std::vector<std::pair<std::string, float>>> pPending) {
    // One step a frame from the end of this frame on (a scale of 0 reads the picture only).
    engine::Engine* engine = engine::Engine::TryGet();
    if (!engine || pPending->empty()) return;
    engine->CallAtEndOfFrame([pLevel, pPending] {
        if (!pLevel || pPending->empty()) return;
        engine::ProfileScope stage("prepare level picture");
        auto [path, scale] = std::move(pPending->back());
        pPending->pop_back();
        if (auto sprite = ResourceManager::Instance()->LoadRes<engine::Sprite>(path); sprite && scale > 0)
            sprite->PrepareAsync(scale);
        PrepareNextPicture(pLevel, pPending);
    });
}

std::string LevelErasePart::PartPictureName(size_t pPartIndex) { return "erase" + std::to_string(pPartIndex + 1); }

void LevelErasePart::ShowWin(bool pShow) {
    if (auto* idle = mGobIdle.Get()) idle->SetActive(!pShow);
    if (auto* win = mGobWin.Get()) win->SetActive(pShow);
    if (auto* parts = mCtnErasableParts.Get()) parts->SetActive(!pShow);
    if (pShow) ShowGuide(false);
}

void LevelErasePart::ShowGuide(bool pShow) {
    if (auto* guide = mGobGuide.Get()) guide->SetActive(pShow);
    if (!pShow)
        for (auto& g : mGobGuides)
            if (auto* guide = g.Get()) guide->SetActive(false);
}

std::vector<engine::SceneObject*> LevelErasePart::GuideObjects() const {
    std::vector<engine::SceneObject*> guides;
    if (auto* guide = mGobGuide.Get()) guides.push_back(guide);
    for (auto& g : mGobGuides)
        if (auto* guide = g.Get()) guides.push_back(guide);
    return guides;
}

void LevelErasePart::ShowTip(bool pShow) {
    for (auto& part : mErasableParts)
        if (part && part->IsCorrectPart()) part->Blink(pShow);
}

void LevelErasePart::EnableErase(bool pEnable) {
    for (auto& part : mErasableParts)
        if (part) part->SetErasable(pEnable);
}
