/*
 * Runs the shared tween timeline: Render turns a time into a loop and a position, shows it through
 * ApplyPosition and fires the callbacks that fall due. Start values are captured once, when the
 * delay is first passed, and Restart reuses them. Callbacks and setters may kill, restart or
 * complete the tween they run in, so each of those operations bumps mVersion and Render returns as
 * soon as it sees a change. Kill reports through OnKill, while Drop ends a tween silently when its
 * target is gone.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/tween/TweenManager.h"

namespace engine {

Tween::Tween(float pDuration) : mDuration(pDuration > 0 ? pDuration : 0) {}

void Tween::Register(const TweenPtr& pTween) { TweenManager::Get().Add(pTween); }

// An invalid tween never reaches the manager, but the caller still gets a usable handle.
void Tween::Admit(const TweenPtr& pTween, bool pValid, const char* pFactory) {
    if (pValid) {
        Register(pTween);
        return;
    }
    Log::Error(std::string("Tween::") + pFactory + ": missing getter or setter; the tween does nothing");
    pTween->Kill();
}

Ease Tween::NewTweenEase() { return TweenManager::Get().DefaultEase(); }

int Tween::KillTweensOf(const Object* pTarget, bool pComplete) {
    return TweenManager::Get().KillTweensOf(pTarget, pComplete);
}

bool Tween::IsTweening(const Object* pTarget) { return TweenManager::Get().IsTweening(pTarget); }

void Tween::KillAll(bool pComplete) { TweenManager::Get().KillAll(pComplete); }

void Tween::SetTargetObject(const Object* pTarget) {
    mTarget = pTarget;
    // The weak token tells whether the target is still allocated, so mTarget is not dereferenced
    // after its destruction.
    mTargetToken = pTarget ? pTarget->Token() : std::weak_ptr<const char>();
}

double Tween::TotalTime() const {
    if (LoopsForever()) return std::numeric_limits<double>::infinity();
    // The delay counts once: 0.5 plus 3 loops of 2 seconds is 6.5. A zero duration counts as one
    // loop, even when set to loop forever.
    return mDelay + mDuration * EffectiveLoops();
}

float Tween::Duration(bool pIncludeLoops) const {
    if (!pIncludeLoops) return static_cast<float>(mDuration);
    if (LoopsForever()) return std::numeric_limits<float>::infinity();
    return static_cast<float>(mDuration * EffectiveLoops());
}

float Tween::Elapsed(bool pIncludeLoops) const {
    if (pIncludeLoops) return static_cast<float>(mPlay);
    if (mComplete) return static_cast<float>(mDuration);
    // While Render walks back through loops, mPlay is already the new time but mLoopIndex still
    // lags, so the difference can be negative.
    return static_cast<float>(std::max(0.0, mPlay - mLoopIndex * mDuration));
}

float Tween::ElapsedPercentage(bool pIncludeLoops) const {
    float duration = Duration(pIncludeLoops);
    if (std::isinf(duration)) return 0;
    if (duration <= 0) return mComplete ? 1.0f : 0.0f;
    return std::clamp(Elapsed(pIncludeLoops) / duration, 0.0f, 1.0f);
}

void Tween::Play() {
    if (mKilled || mNested) return;
    mPlaying = true;
}

void Tween::Pause() {
    if (mKilled || mNested) return;
    mPlaying = false;
}

void Tween::Restart(bool pIncludeDelay) {
    if (mKilled || mNested) return;
    ++mVersion;
    // mStarted stays set, so OnStart and the capture of start values do not run again.
    if (mStarted) Rewind();
    mTime = pIncludeDelay ? 0 : mDelay;
    mPlaying = true;
}

void Tween::Complete() {
    // Being paused does not prevent completion, since Render ignores mPlaying.
    if (mKilled || mNested || mComplete || LoopsForever()) return;
    ++mVersion; // a render already running (Complete called from a callback) stops where it is
    // Past any end: a speed-based tween only knows its duration once started.
    Render(std::numeric_limits<double>::max(), false);
}

void Tween::Kill(bool pComplete) {
    if (mKilled) return;
    if (pComplete) Complete();
    if (mKilled) return; // completing auto-killed it
    // Set before the callback runs, so a Kill from inside OnKill returns at once.
    mKilled = true;
    ++mVersion;
    Fire(mOnKill, "OnKill", false);
}

void Tween::Drop() {
    if (mKilled) return;
    mKilled = true;
    ++mVersion;
}

void Tween::ReleaseResources() {
    mOnStart = nullptr;
    mOnUpdate = nullptr;
    mOnStepComplete = nullptr;
    mOnComplete = nullptr;
    mOnKill = nullptr;
    // Keeps a callback that is running now from being put back by Fire.
    ++mCallbackEdits;
}

// The callback runs from a local so that it may replace or clear itself, kill the tween or restart it.
void Tween::Fire(TweenCallback& pCallback, std::string_view pName, bool pMute) {
    if (pMute || !pCallback) return;
    TweenCallback running = std::move(pCallback);
    // A moved-from std::function has an unspecified state, so the slot is emptied explicitly. It
    // stays empty during the call, so the callback cannot re-enter itself through a nested Render.
    pCallback = nullptr;
    const unsigned edits = mCallbackEdits;
    GuardedCall(pName, Source(), running);
    if (mCallbackEdits == edits) pCallback = std::move(running);
}

CallbackSource Tween::Source() const {
    if (mTarget && !mTargetToken.expired()) return CallbackSource(mTarget);
    return CallbackSource("Tween");
}

void Tween::Rewind() {
    RewindContent();
    mTime = 0;
    mPlay = 0;
    mLoopIndex = 0;
    mCompletedLoops = 0;
    mComplete = false;
    // The start values are already shown, so Render skips its work until play time moves past 0,
    // including during a repeated delay.
    mRendered = true;
}

void Tween::Render(double pTime, bool pMute) {
    if (mKilled) return;
    const unsigned version = mVersion;
    mTime = std::max(0.0, pTime);
    if (!mStarted) {
        if (mTime < mDelay) return;
        if (!TargetAlive()) {
            Drop();
            return;
        }
        mStarted = true;
        Startup();
        if (version != mVersion) return;
        Fire(mOnStart, "OnStart", pMute);
        if (version != mVersion) return;
    }

    // Read after Startup, which may have replaced the duration of a speed-based tween.
    const bool forever = LoopsForever();
    const int loops = EffectiveLoops();
    const double span = mDuration * loops;
    double play = std::max(0.0, mTime - mDelay);
    if (!forever) play = std::min(play, span);
    // mRendered lets the first render through even at play time 0, which a zero-duration tween
    // needs in order to finish.
    if (mRendered && play == mPlay) return;
    mRendered = true;
    mPlay = play;

    int loop = 0;
    double position = mDuration;
    // The exact end belongs to the last loop: with 3 loops of 2 seconds, time 6 is loop 2 at
    // position 2, whereas the division would give loop 3. Time 5 is loop 2 at position 1. A zero
    // duration is always done, so it never reaches the division.
    const bool done = !forever && play >= span;
    if (done) {
        loop = loops - 1;
    } else {
        loop = static_cast<int>(std::floor(play / mDuration));
        position = std::clamp(play - loop * mDuration, 0.0, mDuration);
    }

    // Loop ends are shown one by one so that sequences and step callbacks see each of them.
    while (mLoopIndex < loop) {
        ApplyPosition(mDuration, mLoopIndex, pMute);
        if (version != mVersion) return;
        // Counted before the callback, so that CompletedLoops already includes this loop.
        mCompletedLoops = ++mLoopIndex;
        Fire(mOnStepComplete, "OnStepComplete", pMute);
        if (version != mVersion) return;
    }
    while (mLoopIndex > loop) {
        // Going backwards, each loop left is shown at its start, and OnStepComplete does not fire.
        ApplyPosition(0, mLoopIndex, pMute);
        if (version != mVersion) return;
        mCompletedLoops = --mLoopIndex;
    }
    ApplyPosition(position, loop, pMute);
    if (version != mVersion) return;
    Fire(mOnUpdate, "OnUpdate", pMute);
    if (version != mVersion) return;

    if (!done) {
        // Moving back from the end reopens the tween, so OnComplete can fire again.
        mComplete = false;
        return;
    }
    if (mComplete) return;
    mComplete = true;
    mCompletedLoops = loops;
    // The walk above stops before the last loop, so its end is reported here.
    Fire(mOnStepComplete, "OnStepComplete", pMute);
    if (version != mVersion) return;
    Fire(mOnComplete, "OnComplete", pMute);
    if (version != mVersion) return;
    // A nested tween stays alive because its sequence may render it again in another loop.
    if (mAutoKill && !mNested) Kill();
}

void Tweener::Startup() {
    CaptureStart();
    if (mSpeedBased && !mNested) {
        float distance = Distance();
        // Distance needs the captured values, hence the order. 10 units at speed 5 become 2
        // seconds; zero distance completes at once.
        mDuration = mDuration > 0 ? distance / mDuration : 0;
    }
}

void Tweener::ApplyPosition(double pPosition, int pLoop, bool) {
    if (!TargetAlive()) {
        // Drop bumps mVersion, which stops the calling Render before any callback.
        Drop();
        return;
    }
    float t = mDuration > 0 ? static_cast<float>(pPosition / mDuration) : 1.0f;
    // Odd loops mirror progress before easing, so the way back retraces the same curve: 0.25
    // becomes 0.75.
    if (mLoopType == LoopType::Yoyo && (pLoop & 1)) t = 1 - t;
    // An Incremental tween from 0 to 10 plays loop 2 from 20 to 30.
    Evaluate(EvaluateEase(mEase, t), mLoopType == LoopType::Incremental ? pLoop : 0);
}

} // namespace engine
