// One countdown that calls back when it runs out, optionally several times, in scaled or unscaled time.
#pragma once

#include <functional>
#include <memory>

#include "engine/core/Object.h"

class TimerUnit {
public:
    using Callback = std::function<void()>;

    bool IsRunning() const { return mIsRunning; }
    // False once marked for removal.
    bool IsAvailable() const { return !mDestroyed; }
    float TimeLeft() const { return mTimeCounter; }

    // Seconds <= 0 run the callback at once, inside the call. With an owner, the timer is dropped
    // without firing once that object is destroyed.
    void StartTimer(Callback pDelDone, float pSeconds, int pCount = 1, bool pIgnoreTimeScale = false,
                    bool pAutoDestroy = false, const engine::Object* pOwner = nullptr);
    // Stops, drops the callback, forgets the duration.
    void CancelTimer();
    // The remaining time stays as it was.
    void PauseTimer(bool pPause) { mIsRunning = !pPause; }
    // Duration of the next countdowns.
    void ResetTimeDelta(float pSeconds) { mTotalTime = pSeconds; }
    // Restarts one countdown of the current duration.
    void ExecuteOnce();
    // Clears the removal mark (until the manager has removed the unit).
    void ReUse() { mDestroyed = false; }
    void Destroy();

    // Driven by the manager each frame.
    void Update(float pDeltaTime, float pUnscaledDeltaTime);
    void Done();

private:
    bool OwnerGone() const;
    void Drop();

    Callback mDelDone;
    bool mIsRunning = false;
    bool mDestroyed = false;
    float mTotalTime = 0;
    float mTimeCounter = -1;
    int mCount = 0;
    bool mIgnoreTimeScale = false;
    bool mAutoDestroy = false;
    bool mHasOwner = false;
    const engine::Object* mOwner = nullptr;
    std::weak_ptr<const char> mOwnerToken;
};
