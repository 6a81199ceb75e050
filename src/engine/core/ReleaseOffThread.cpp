/*
 * Passes release callbacks through a locked queue to one detached thread per process, which runs
 * them one at a time. Two counters, handed over and released, let a caller wait for what is queued
 * so far and no more.
 */
#include "engine/core/ReleaseOffThread.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/core/PerProcess.h"

namespace engine {

namespace {

// Never destroyed: static objects destroyed at exit may still hand blocks over.
class ReleaseWorker {
public:
    ReleaseWorker() {
        std::thread([this] { Run(); }).detach();
    }
    void Add(std::function<void()> pRelease) {
        {
            std::lock_guard lock(mMutex);
            mPending.push_back(std::move(pRelease));
            ++mHandedOver;
        }
        mWake.notify_one();
    }
    void WaitUntilDone() {
        std::unique_lock lock(mMutex);
        // Fixed on entry: with 5 handed over and 3 released the wait is for 5, even if a sixth
        // arrives meanwhile.
        const unsigned long long target = mHandedOver;
        mDoneChanged.wait(lock, [&] { return mReleased >= target; });
    }

private:
    void Run() {
        std::unique_lock lock(mMutex);
        for (;;) {
            mWake.wait(lock, [&] { return !mPending.empty(); });
            std::function<void()> release = std::move(mPending.front());
            mPending.pop_front();
            // Unlocked while the callback runs, so Add does not wait behind a slow release.
            lock.unlock();
            release();
            release = nullptr; // what it held goes here, off the caller's thread
            lock.lock();
            // Counted only once the callable is gone, so a waiter knows its captures are destroyed
            // too.
            ++mReleased;
            mDoneChanged.notify_all();
        }
    }

    std::mutex mMutex;
    std::condition_variable mWake, mDoneChanged;
    std::deque<std::function<void()>> mPending;
    unsigned long long mHandedOver = 0, mReleased = 0;
};

} // namespace

void ReleaseOffThread(std::function<void()> pRelease) {
    if (pRelease) PerProcess<ReleaseWorker>().Add(std::move(pRelease));
}

void WaitForOffThreadReleases() { PerProcess<ReleaseWorker>().WaitUntilDone(); }

} // namespace engine
