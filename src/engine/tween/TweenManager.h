// Drives the root tweens of one engine each frame (after LateUpdate) and finds them by target.
#pragma once

#include <memory>
#include <vector>

#include "engine/tween/Tween.h"

namespace engine {

class Engine;

class TweenManager {
public:
    // The running engine's manager, made on first use; it lives as long as that engine.
    static TweenManager& Get();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // Takes a new root tween; it is first stepped in the frame after the current one.
    void Add(const TweenPtr& pTween);
    int KillTweensOf(const Object* pTarget, bool pComplete = false);
    bool IsTweening(const Object* pTarget) const;
    void KillAll(bool pComplete = false);
    // Root tweens not killed (playing, paused, waiting or kept after completion).
    size_t ActiveCount() const;

    // Ease of new value tweens.
    Ease DefaultEase() const { return mDefaultEase; }
    void SetDefaultEase(Ease pEase) { mDefaultEase = pEase; }

private:
    explicit TweenManager(Engine& pEngine) : mEngine(pEngine) {}
    void Update();

    Engine& mEngine;
    std::vector<TweenPtr> mTweens;
    Ease mDefaultEase = Ease::OutQuad;
};

} // namespace engine
