/*
 * Paces real-time frames and measures them on a steady clock, which changes of the system time do
 * not move.
 */
#include "engine/core/Clock.h"

#include <algorithm>
#include <thread>

namespace engine {

WallClock::WallClock() : mStart(Steady::now()), mLastFrame(mStart) {}

double WallClock::AdvanceFrame(int pTargetFrameRate) {
    if (pTargetFrameRate > 0) {
        auto frame = std::chrono::duration<double>(1.0 / pTargetFrameRate);
        auto due = mLastFrame + std::chrono::duration_cast<Steady::duration>(frame);
        if (Steady::now() < due) std::this_thread::sleep_until(due);
    }
    // Read again after the sleep, so the delta includes the wait: at a target of 50, about 0.02 s.
    auto now = Steady::now();
    double delta = std::chrono::duration<double>(now - mLastFrame).count();
    // Stores the real time, so whatever the cap cuts off is dropped, not carried into the next
    // frame.
    mLastFrame = now;
    // A stall (debugger, window drag) must not turn into one enormous step.
    return std::min(delta, 1.0 / 3.0);
}

double WallClock::Now() const { return std::chrono::duration<double>(Steady::now() - mStart).count(); }

} // namespace engine
