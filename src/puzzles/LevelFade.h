// The change from one level to the next: the screen washes to the paper colour, the next level's scene loads under
// that cover, and the cover fades away once the new scene runs.
#pragma once

#include <functional>

#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"

class LevelFade : public engine::Component {
    QB_COMPONENT(LevelFade, "LevelFade")
public:
    static constexpr float kOutSeconds = 0.2f;
    static constexpr float kInSeconds = 0.25f;
    // The cover lifts after this long even when no scene load followed the request.
    static constexpr float kLoadTimeoutSeconds = 2.0f;
    // Above every canvas of the game scene (the cursors' overlay included).
    static constexpr int kSortOrder = 1000;

    // Covers the screen, then runs pLoad, which requests the scene load. While a fade runs, a second request
    // is ignored (pLoad is not run again).
    static void Run(std::function<void()> pLoad);
    // The running fade; nullptr when none runs.
    static LevelFade* Current() { return sCurrent.Get(); }

    // 0 (clear) to 1 (the screen covered).
    float CoverAlpha() const { return mAlpha; }

protected:
    void Update() override;

private:
    enum class Phase { Covering, Loading, Uncovering };
    void SetAlpha(float pAlpha);

    inline static engine::Ref<LevelFade> sCurrent;
    std::function<void()> mLoad;
    engine::Ref<engine::Image> mCover;
    Phase mPhase = Phase::Covering;
    float mAlpha = 0;
    float mWaited = 0;
    int mLoadCountAtRequest = 0;
};
