#include "engine/tween/TweenManager.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {

namespace {
struct Registration {
    Engine* engine;
    TweenManager* manager;
};
// One manager per engine; an entry leaves with its manager, which the engine's frame hook owns.
std::vector<Registration>& Registrations() {
    static std::vector<Registration> sRegistrations;
    return sRegistrations;
}
} // namespace

TweenManager& TweenManager::Get() {
    Engine& engine = Engine::Get();
    for (auto& entry : Registrations())
        if (entry.engine == &engine) return *entry.manager;
    std::shared_ptr<TweenManager> manager(new TweenManager(engine));
    Registrations().push_back({&engine, manager.get()});
    engine.AddFrameHook([manager] {
        TweenManager* self = manager.get(); // the hook may be moved while it runs
        self->Update();
    });
    return *manager;
}

TweenManager::~TweenManager() {
    std::erase_if(Registrations(), [this](const Registration& entry) { return entry.manager == this; });
    // Callbacks may hold handles to their own tweens; clear them so nothing outlives the engine.
    for (auto& tween : mTweens)
        if (!tween->mNested) tween->ReleaseResources();
}

void TweenManager::Add(const TweenPtr& pTween) {
    if (!pTween) return;
    pTween->mCreatedFrame = mEngine.Frame().frameCount;
    mTweens.push_back(pTween);
}

void TweenManager::Update() {
    const FrameTime& frame = mEngine.Frame();
    // Indexes, not iterators: callbacks may add tweens. Entries are only removed below, so each pointer stays valid.
    for (size_t i = 0; i < mTweens.size(); ++i) {
        Tween* tween = mTweens[i].get();
        if (tween->mKilled || tween->mNested || tween->mCreatedFrame == frame.frameCount) continue;
        if (!tween->TargetAlive()) {
            tween->Drop();
            continue;
        }
        if (!tween->mPlaying || tween->mComplete) continue;
        const float delta = tween->mIgnoreTimeScale ? frame.unscaledDeltaTime : frame.deltaTime;
        // Callbacks are guarded inside; what is left (a getter or setter that throws) stops this tween.
        if (!GuardedCall("tween step", tween->Source(), [tween, delta] { tween->Advance(delta); })) tween->Drop();
    }
    std::erase_if(mTweens, [](const TweenPtr& tween) {
        if (tween->mNested) return true; // its sequence holds it
        if (!tween->mKilled) return false;
        tween->ReleaseResources();
        return true;
    });
}

int TweenManager::KillTweensOf(const Object* pTarget, bool pComplete) {
    if (!pTarget) return 0;
    int killed = 0;
    const size_t count = mTweens.size(); // tweens that completion callbacks start now are not killed
    for (size_t i = 0; i < count; ++i) {
        TweenPtr tween = mTweens[i];
        if (tween->mKilled || tween->mNested || tween->mTarget != pTarget) continue;
        tween->Kill(pComplete);
        ++killed;
    }
    return killed;
}

bool TweenManager::IsTweening(const Object* pTarget) const {
    if (!pTarget) return false;
    return std::any_of(mTweens.begin(), mTweens.end(), [pTarget](const TweenPtr& tween) {
        return !tween->mKilled && !tween->mNested && !tween->mComplete && tween->mTarget == pTarget;
    });
}

void TweenManager::KillAll(bool pComplete) {
    const size_t count = mTweens.size();
    for (size_t i = 0; i < count; ++i) {
        TweenPtr tween = mTweens[i];
        if (!tween->mKilled && !tween->mNested) tween->Kill(pComplete);
    }
}

size_t TweenManager::ActiveCount() const {
    return static_cast<size_t>(std::count_if(mTweens.begin(), mTweens.end(),
                                             [](const TweenPtr& tween) { return !tween->mKilled && !tween->mNested; }));
}

} // namespace engine
