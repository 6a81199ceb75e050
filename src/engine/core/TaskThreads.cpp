#include "engine/core/TaskThreads.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/core/PerProcess.h"

namespace engine {

namespace {

// Never destroyed: objects destroyed at exit may still wait for their jobs, which the threads go on running.
class Pool {
public:
    void Post(std::function<void()> pJob) {
        bool start = false;
        {
            std::lock_guard lock(mMutex);
            mPending.push_back(std::move(pJob));
            // A thread for this job when every one started is busy.
            start = mIdle < static_cast<int>(mPending.size()) && mStarted < TaskThreads::kMaxThreads;
            if (start) ++mStarted;
        }
        if (start)
            std::thread([this] { Work(); }).detach();
        else
            mWake.notify_one();
    }
    int Started() {
        std::lock_guard lock(mMutex);
        return mStarted;
    }

private:
    void Work() {
        std::unique_lock lock(mMutex);
        for (;;) {
            ++mIdle;
            mWake.wait(lock, [&] { return !mPending.empty(); });
            --mIdle;
            std::function<void()> job = std::move(mPending.front());
            mPending.pop_front();
            lock.unlock();
            job();
            job = nullptr;
            lock.lock();
        }
    }

    std::mutex mMutex;
    std::condition_variable mWake;
    std::deque<std::function<void()>> mPending;
    int mStarted = 0, mIdle = 0;
};

} // namespace

void TaskThreads::Post(std::function<void()> pJob) { PerProcess<Pool>().Post(std::move(pJob)); }

int TaskThreads::Started() { return PerProcess<Pool>().Started(); }

} // namespace engine
