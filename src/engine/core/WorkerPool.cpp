#include "engine/core/WorkerPool.h"

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>

namespace engine {

namespace {
std::atomic<int> gLimit{0}; // 0: the default
WorkerPool* gShared = nullptr;
// A pool inherited through fork has no threads in the child: it is left alone (never used or destroyed there).
WorkerPool* gAbandoned = nullptr;
thread_local bool tInBand = false;
// gShared once made, for callers on any thread.
std::atomic<WorkerPool*> gSharedReady{nullptr};
std::mutex gCreating;

int DefaultThreads() {
    if (const char* env = std::getenv("QB_RENDER_THREADS"); env && *env) {
        const int n = std::atoi(env);
        if (n >= 1) return std::min(n, WorkerPool::kMaxThreads);
    }
    const int hardware = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(hardware, 1, WorkerPool::kMaxThreads);
}

void ForgetPoolInChild() {
    if (gShared) gAbandoned = gShared;
    gShared = nullptr;
    gSharedReady.store(nullptr);
}

// Joins the shared pool's threads at exit.
struct SharedPoolOwner {
    SharedPoolOwner() { pthread_atfork(nullptr, nullptr, &ForgetPoolInChild); }
    ~SharedPoolOwner() {
        gSharedReady.store(nullptr);
        delete gShared;
        gShared = nullptr;
    }
};
} // namespace

bool WorkerPool::InBand() { return tInBand; }

int WorkerPool::Threads() {
    static const int kDefault = DefaultThreads();
    const int limit = gLimit.load(std::memory_order_relaxed);
    return limit > 0 ? std::min(limit, kMaxThreads) : kDefault;
}

void WorkerPool::SetThreadLimit(int pThreads) {
    gLimit.store(std::max(0, pThreads));
    if (gShared && static_cast<int>(gShared->mThreads.size()) + 1 != Threads()) {
        gSharedReady.store(nullptr);
        delete gShared;
        gShared = nullptr;
    }
}

WorkerPool& WorkerPool::Shared() {
    static SharedPoolOwner owner;
    if (WorkerPool* pool = gSharedReady.load(std::memory_order_acquire)) return *pool;
    std::lock_guard lock(gCreating);
    if (!gShared) gShared = new WorkerPool(Threads());
    gSharedReady.store(gShared, std::memory_order_release);
    return *gShared;
}

WorkerPool::WorkerPool(int pThreads) {
    const int workers = std::max(0, pThreads - 1);
    mThreads.reserve(static_cast<size_t>(workers));
    for (int i = 0; i < workers; ++i)
        mThreads.emplace_back([this] { Work(); });
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(mMutex);
        mStop = true;
    }
    mWake.notify_all();
    for (std::thread& thread : mThreads)
        thread.join();
}

namespace {
// Brief busy waits: a frame's pixel jobs come in quick succession and last well under a millisecond, so a thread
// that waits a little while spinning saves a sleep and a wake-up.
inline void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}
constexpr auto kWorkerSpin = std::chrono::microseconds(200);
constexpr auto kCallerSpin = std::chrono::microseconds(50);

// Spins until pDone() or pLimit has passed; says whether pDone().
template <typename F> bool SpinUntil(F&& pDone, std::chrono::steady_clock::duration pLimit) {
    const auto end = std::chrono::steady_clock::now() + pLimit;
    for (;;) {
        for (int i = 0; i < 64; ++i) {
            if (pDone()) return true;
            Pause();
        }
        if (std::chrono::steady_clock::now() >= end) return pDone();
    }
}
} // namespace

void WorkerPool::Run(int pRows, int pMinRows, BandFunction pFunction, void* pContext) {
    if (pRows <= 0) return;
    const int workers = static_cast<int>(mThreads.size());
    // Several bands per thread, so that uneven rows and a late worker even out.
    const int bands = std::clamp(pRows / std::max(1, pMinRows), 1, (workers + 1) * 8);
    // A second thread calling while a call is in hand runs its rows itself.
    if (bands == 1 || workers == 0 || tInBand || mBusy.exchange(true, std::memory_order_acquire)) {
        pFunction(pContext, 0, pRows);
        return;
    }
    int wake = 0;
    {
        std::lock_guard lock(mMutex);
        mFunction = pFunction;
        mContext = pContext;
        mRows = pRows;
        mBands = bands;
        mBandRows = pRows / bands;
        mNextBand.store(0, std::memory_order_relaxed);
        mBandsLeft.store(bands, std::memory_order_relaxed);
        mJob.fetch_add(1, std::memory_order_release);
        wake = mParked > 0 ? 1 : 0;
    }
    // One parked worker is woken here; each worker that joins wakes the next while bands are left, so the wake-ups
    // cost this thread one call.
    if (wake) mWake.notify_one();
    RunBands();
    auto finished = [&] {
        return mBandsLeft.load(std::memory_order_acquire) == 0 && mWorkersIn.load(std::memory_order_acquire) == 0;
    };
    SpinUntil(finished, kCallerSpin);
    std::unique_lock lock(mMutex);
    // Workers still inside the job may yet read its fields: the call ends when they have left.
    mCallerWaiting = true;
    mDone.wait(lock, finished);
    mCallerWaiting = false;
    mFunction = nullptr;
    mContext = nullptr;
    mBusy.store(false, std::memory_order_release);
}

int WorkerPool::RunBands() {
    int ran = 0;
    for (;;) {
        const int band = mNextBand.fetch_add(1, std::memory_order_relaxed);
        if (band >= mBands) return ran;
        // The first bands take the rows left over by the division, one each.
        const int extra = mRows - mBandRows * mBands;
        const int from = band * mBandRows + std::min(band, extra);
        const int to = from + mBandRows + (band < extra ? 1 : 0);
        tInBand = true;
        mFunction(mContext, from, to);
        tInBand = false;
        ++ran;
        mBandsLeft.fetch_sub(1, std::memory_order_acq_rel);
    }
}

void WorkerPool::Work() {
    uint64_t seen = 0;
    for (;;) {
        SpinUntil([&] { return mJob.load(std::memory_order_acquire) != seen; }, kWorkerSpin);
        std::unique_lock lock(mMutex);
        if (mJob.load(std::memory_order_relaxed) == seen || !mFunction) {
            ++mParked;
            mWake.wait(lock, [&] { return mStop || (mJob.load(std::memory_order_relaxed) != seen && mFunction); });
            --mParked;
        }
        if (mStop) return;
        seen = mJob.load(std::memory_order_relaxed);
        mWorkersIn.fetch_add(1, std::memory_order_relaxed);
        const bool wakeNext = mParked > 0 && mNextBand.load(std::memory_order_relaxed) + 1 < mBands;
        lock.unlock();
        if (wakeNext) mWake.notify_one();
        RunBands();
        lock.lock();
        mWorkersIn.fetch_sub(1, std::memory_order_release);
        if (mCallerWaiting && mWorkersIn.load(std::memory_order_relaxed) == 0) mDone.notify_one();
    }
}

} // namespace engine
