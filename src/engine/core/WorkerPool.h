// A few parked threads that share out row-independent pixel work: a range of rows is split into bands, run on the
// workers and the calling thread, and the call returns when every band is done.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

namespace engine {

class WorkerPool {
public:
    // The process's pool, its threads started at the first call (in a forked child, a fresh one).
    static WorkerPool& Shared();
    // Threads working on a call, the caller included: hardware threads less one, at most kMaxThreads; 1 when
    // QB_RENDER_THREADS=1 or SetThreadLimit(1).
    static int Threads();
    // At most pThreads threads share a call from now on (1: everything inline; 0: the default). For tests and
    // benchmarks, while nothing is drawing.
    static void SetThreadLimit(int pThreads);

    static constexpr int kMaxThreads = 6;
    // Whether this thread is running a band (a call from there runs inline).
    static bool InBand();

    // pFunction(from, to) for bands covering rows [0, pRows), each at least pMinRows rows (one band, inline, when
    // the range is smaller than two bands, when called from inside a band or while another thread's call is in
    // hand). Bands may run in any order and at once.
    template <typename F> void ParallelRows(int pRows, int pMinRows, F&& pFunction) {
        using Function = std::remove_reference_t<F>;
        Run(pRows, pMinRows, &Invoke<Function>, const_cast<void*>(static_cast<const void*>(&pFunction)));
    }
    // The same on the shared pool.
    template <typename F> static void Rows(int pRows, int pMinRows, F&& pFunction) {
        if (pRows <= 0) return;
        if (pRows < 2 * pMinRows || Threads() == 1 || InBand()) {
            pFunction(0, pRows);
            return;
        }
        Shared().ParallelRows(pRows, pMinRows, pFunction);
    }

    explicit WorkerPool(int pThreads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

private:
    using BandFunction = void (*)(void* pContext, int pFrom, int pTo);
    template <typename F> static void Invoke(void* pContext, int pFrom, int pTo) {
        (*static_cast<F*>(pContext))(pFrom, pTo);
    }
    void Run(int pRows, int pMinRows, BandFunction pFunction, void* pContext);
    void Work();
    // Runs bands of the job in hand until none is left; returns how many it ran.
    int RunBands();

    std::vector<std::thread> mThreads;
    std::mutex mMutex;
    std::condition_variable mWake, mDone;
    bool mStop = false;
    int mParked = 0;             // workers waiting on mWake
    bool mCallerWaiting = false; // the caller waits on mDone
    // Counts calls (a worker takes part once in each); written under the mutex, read without it while spinning.
    std::atomic<uint64_t> mJob{0};
    std::atomic<bool> mBusy{false}; // a call is in hand
    // The job in hand (null function: none); written under the mutex while no worker is in a job.
    BandFunction mFunction = nullptr;
    void* mContext = nullptr;
    int mRows = 0, mBandRows = 0, mBands = 0;
    std::atomic<int> mNextBand{0};
    std::atomic<int> mBandsLeft{0};
    std::atomic<int> mWorkersIn{0}; // workers that took the job and have not left it (changed under the mutex)
};

} // namespace engine
