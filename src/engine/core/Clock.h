// Frame clocks: a fixed step for headless runs and tests, the wall clock for real time.
#pragma once

#include <chrono>
#include <memory>

namespace engine {

class Clock {
public:
    virtual ~Clock() = default;
    // Waits as the clock requires and returns the seconds since the previous frame.
    virtual double AdvanceFrame(int pTargetFrameRate) = 0;
    // Seconds since the clock started.
    virtual double Now() const = 0;
};

class FixedStepClock final : public Clock {
public:
    explicit FixedStepClock(double pStep = 1.0 / 60.0) : mStep(pStep) {}
    double AdvanceFrame(int) override {
        mNow += mStep;
        return mStep;
    }
    double Now() const override { return mNow; }

private:
    double mStep;
    double mNow = 0;
};

class WallClock final : public Clock {
public:
    WallClock();
    double AdvanceFrame(int pTargetFrameRate) override;
    double Now() const override;

private:
    using Steady = std::chrono::steady_clock;
    Steady::time_point mStart;
    Steady::time_point mLastFrame;
};

} // namespace engine
