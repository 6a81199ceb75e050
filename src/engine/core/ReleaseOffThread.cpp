#include "engine/core/ReleaseOffThread.h"

#include <unistd.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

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
            lock.unlock();
            release();
            release = nullptr; // what it held goes here, off the caller's thread
            lock.lock();
            ++mReleased;
            mDoneChanged.notify_all();
        }
    }

    std::mutex mMutex;
    std::condition_variable mWake, mDoneChanged;
    std::deque<std::function<void()>> mPending;
    unsigned long long mHandedOver = 0, mReleased = 0;
};

ReleaseWorker* gInherited = nullptr; // a forked parent's worker, kept reachable

// One worker per process: a child forked from a process that had one starts its own (the parent's thread is not
// in the child, and its copy of the parent's worker is left alone).
ReleaseWorker& Worker() {
    static std::mutex& guard = *new std::mutex(); // never destroyed: releases come during exit too
    static pid_t owner = 0;
    static ReleaseWorker* worker = nullptr;
    std::lock_guard lock(guard);
    if (!worker || owner != getpid()) {
        if (worker) gInherited = worker;
        owner = getpid();
        worker = new ReleaseWorker();
    }
    return *worker;
}

} // namespace

void ReleaseOffThread(std::function<void()> pRelease) {
    if (pRelease) Worker().Add(std::move(pRelease));
}

void WaitForOffThreadReleases() { Worker().WaitUntilDone(); }

} // namespace engine
