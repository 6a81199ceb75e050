/*
 * Carries one level change under a full-screen cover. Run builds an object with its own canvas,
 * cover image and fade component, and Update takes it through covering, loading and uncovering by
 * watching the scene manager's load count. sCurrent refers to the running fade and keeps a second
 * one from starting until the cover is clear again.
 */
#include "puzzles/LevelFade.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace {
constexpr engine::Color kPaper{1.0f, 0.973f, 0.906f, 1.0f}; // the screen's background
// A long frame (the new level being built) advances the fade by at most this much.
constexpr float kLongestStep = 1.0f / 30.0f;
} // namespace

void LevelFade::Run(std::function<void()> pLoad) {
    if (Current()) return;
    engine::SceneObject* root = engine::SceneObject::Create("LevelFade");
    root->SetLayer(engine::Layers::UI);
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->SetMode(engine::Canvas::RenderMode::ScreenSpaceOverlay);
    canvas->SetSortOrder(kSortOrder);
    engine::SceneObject* coverObject = engine::SceneObject::Create("Cover", root);
    engine::RectTransform::Of(coverObject)->StretchToParent();
    auto* cover = coverObject->AddComponent<engine::Image>();
    // The cover takes every touch while it shows: nothing under it is pressed twice or half-way through the change.
    cover->SetRaycastTarget(true);
    engine::DontDestroyOnLoad(root);

    auto* fade = root->AddComponent<LevelFade>();
    fade->mLoad = std::move(pLoad);
    fade->mCover = cover;
    fade->SetAlpha(0);
    sCurrent = fade;
}

void LevelFade::SetAlpha(float pAlpha) {
    mAlpha = std::clamp(pAlpha, 0.0f, 1.0f);
    if (auto* cover = mCover.Get()) cover->SetColor({kPaper.r, kPaper.g, kPaper.b, mAlpha});
}

void LevelFade::Update() {
    // Unscaled time keeps the fade moving when game time is slowed or stopped. With the cap, one
    // frame adds at most about a sixth of the cover: (1/30) / 0.2.
    const float step = std::min(engine::Time::UnscaledDeltaTime(), kLongestStep);
    engine::SceneManager& scenes = engine::Engine::Get().Scenes();
    switch (mPhase) {
    case Phase::Covering:
        SetAlpha(mAlpha + step / kOutSeconds);
        if (mAlpha < 1) return;
        mPhase = Phase::Loading;
        // Read before the callback runs, so that a load completing inside the call still shows as
        // a changed count.
        mLoadCountAtRequest = scenes.LoadCount();
        if (auto load = std::move(mLoad)) load();
        return;
    case Phase::Loading:
        if (scenes.LoadCount() == mLoadCountAtRequest) {
            // A pending load may take as long as it needs: only frames with nothing pending count
            // towards the timeout.
            if (scenes.LoadPending()) return;
            mWaited += step;
            if (mWaited < kLoadTimeoutSeconds) return;
            engine::Log::Warning("Level fade: no scene load followed the request; the cover lifts");
        }
        mPhase = Phase::Uncovering;
        return;
    case Phase::Uncovering:
        SetAlpha(mAlpha - step / kInSeconds);
        if (mAlpha > 0) return;
        // Cleared before the destruction, so that Run accepts a new fade from here on.
        sCurrent = nullptr;
        engine::SceneObject::Destroy(Owner());
        return;
    }
}
