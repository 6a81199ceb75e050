/*
 * Counts one timer down and fires its callback from Done, reached at once from StartTimer or from
 * Update when the counter runs out. Done then rearms the unit while runs remain, or marks it for
 * removal if it was started with auto-destroy. Update and Done both check the owner first and drop
 * the unit when it is gone.
 */
#include "foundation/TimerUnit.h"

#include "engine/core/CallbackGuard.h"

void TimerUnit::StartTimer(Callback pDelDone, float pSeconds, int pCount, bool pIgnoreTimeScale, bool pAutoDestroy,
                           const engine::Object* pOwner) {
    mDelDone = std::move(pDelDone);
    mTotalTime = pSeconds;
    mCount = pCount;
    mIgnoreTimeScale = pIgnoreTimeScale;
    mAutoDestroy = pAutoDestroy;
    // Tells a timer without an owner from one whose owner is gone; the token is expired in both
    // cases.
    mHasOwner = pOwner != nullptr;
    mOwner = pOwner;
    mOwnerToken = pOwner ? pOwner->Token() : std::weak_ptr<const char>();
    if (pSeconds <= 0) {
        Done();
        return;
    }
    mIsRunning = true;
    mTimeCounter = pSeconds;
}

void TimerUnit::CancelTimer() {
    mIsRunning = false;
    mDelDone = nullptr;
    mTotalTime = 0;
    // A counter at or below zero keeps Update idle even if PauseTimer(false) sets the running flag
    // again.
    mTimeCounter = -1;
}

void TimerUnit::ExecuteOnce() {
    mIsRunning = true;
    mTimeCounter = mTotalTime;
}

void TimerUnit::Destroy() {
    mIsRunning = false;
    mDestroyed = true;
}

bool TimerUnit::OwnerGone() const {
    // The token is checked first: a freed owner must not be touched.
    return mHasOwner && (mOwnerToken.expired() || !mOwner->IsAlive());
}

void TimerUnit::Drop() {
    mDelDone = nullptr;
    mHasOwner = false;
    mOwner = nullptr;
    Destroy();
}

void TimerUnit::Update(float pDeltaTime, float pUnscaledDeltaTime) {
    if (OwnerGone()) {
        Drop();
        return;
    }
    if (!mIsRunning || mTimeCounter <= 0) return;
    mTimeCounter -= mIgnoreTimeScale ? pUnscaledDeltaTime : pDeltaTime;
    if (mTimeCounter <= 0) Done();
}

void TimerUnit::Done() {
    if (OwnerGone()) {
        Drop();
        return;
    }
    // Cleared before the callback, so that a restart made inside it is not undone.
    mIsRunning = false;
    if (mDelDone) {
        // A copy: the callback may restart or cancel this unit, replacing the stored one while it runs.
        Callback callback = mDelDone;
        const engine::CallbackSource source =
            mHasOwner ? engine::CallbackSource(mOwner) : engine::CallbackSource("TimerManager");
        engine::GuardedCall("timer callback", source, callback);
    }
    // A count of 3 goes 2, 1, 0: two rearms, then the end. Each rearm starts from the full
    // duration, so 1 s at 0.3 s per frame fires every 1.2 s.
    --mCount;
    if (mCount > 0) {
        mIsRunning = true;
        mTimeCounter = mTotalTime;
    } else if (mAutoDestroy) {
        mIsRunning = false;
        mDestroyed = true;
    }
}
