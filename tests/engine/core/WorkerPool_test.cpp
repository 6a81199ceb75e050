// The worker pool's bands: every row once, on several threads, nested calls inline, a limit of one thread inline,
// two callers at once, and a pool that works again in a forked child.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "engine/core/WorkerPool.h"

using namespace engine;

namespace {

// Restores the default thread count when a test ends.
struct ThreadLimit {
    explicit ThreadLimit(int pThreads) { WorkerPool::SetThreadLimit(pThreads); }
    ~ThreadLimit() { WorkerPool::SetThreadLimit(0); }
};

// How often each row of [0, pRows) was handed out, and the threads that ran bands.
struct Coverage {
    std::vector<std::atomic<int>> counts;
    std::mutex mutex;
    std::set<std::thread::id> threads;
    explicit Coverage(int pRows) : counts(static_cast<size_t>(pRows)) {}
    void Band(int pFrom, int pTo) {
        for (int y = pFrom; y < pTo; ++y)
            counts[static_cast<size_t>(y)].fetch_add(1);
        std::lock_guard lock(mutex);
        threads.insert(std::this_thread::get_id());
    }
    bool EachOnce() const {
        for (const auto& c : counts)
            if (c.load() != 1) return false;
        return true;
    }
};

} // namespace

TEST(WorkerPoolTest, EveryRowIsHandedOutOnceWhateverTheSplit) {
    ThreadLimit limit(4);
    struct Case {
        int rows, minRows;
    };
    for (const Case& c : {Case{1, 1}, Case{7, 1}, Case{97, 8}, Case{1000, 3}, Case{1921, 121}, Case{15, 8}}) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows, bands of " << c.minRows);
        Coverage coverage(c.rows);
        WorkerPool::Rows(c.rows, c.minRows, [&](int pFrom, int pTo) {
            EXPECT_LT(pFrom, pTo);
            coverage.Band(pFrom, pTo);
        });
        EXPECT_TRUE(coverage.EachOnce());
    }
    WorkerPool::Rows(0, 1, [](int, int) { ADD_FAILURE() << "no rows, no band"; });
}

TEST(WorkerPoolTest, LongBandsRunOnSeveralThreadsAndSmallRangesStayOnTheCaller) {
    ThreadLimit limit(4);
    Coverage spread(64);
    // Bands that take a while, so that workers join in whatever their wake-up time.
    WorkerPool::Rows(64, 1, [&](int pFrom, int pTo) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        spread.Band(pFrom, pTo);
    });
    EXPECT_TRUE(spread.EachOnce());
    EXPECT_GT(spread.threads.size(), 1u);

    Coverage small(10);
    WorkerPool::Rows(10, 6, [&](int pFrom, int pTo) { small.Band(pFrom, pTo); });
    EXPECT_TRUE(small.EachOnce());
    EXPECT_EQ(small.threads, std::set<std::thread::id>{std::this_thread::get_id()});
}

TEST(WorkerPoolTest, ACallFromInsideABandAndALimitOfOneThreadRunInline) {
    {
        ThreadLimit limit(4);
        Coverage outer(32);
        std::atomic<int> bands{0}, nestedInline{0};
        WorkerPool::Rows(32, 1, [&](int pFrom, int pTo) {
            const std::thread::id self = std::this_thread::get_id();
            bool sameThread = true;
            int nestedRows = 0;
            WorkerPool::Rows(100, 1, [&](int pA, int pB) {
                sameThread = sameThread && std::this_thread::get_id() == self;
                nestedRows += pB - pA;
            });
            bands.fetch_add(1);
            if (sameThread && nestedRows == 100) nestedInline.fetch_add(1);
            outer.Band(pFrom, pTo);
        });
        EXPECT_TRUE(outer.EachOnce());
        EXPECT_EQ(nestedInline.load(), bands.load());
        EXPECT_FALSE(WorkerPool::InBand());
    }
    ThreadLimit one(1);
    EXPECT_EQ(WorkerPool::Threads(), 1);
    Coverage coverage(500);
    WorkerPool::Rows(500, 1, [&](int pFrom, int pTo) { coverage.Band(pFrom, pTo); });
    EXPECT_TRUE(coverage.EachOnce());
    EXPECT_EQ(coverage.threads, std::set<std::thread::id>{std::this_thread::get_id()});
}

TEST(WorkerPoolTest, CallersOnTwoThreadsAtOnceEachGetEveryRowOnce) {
    ThreadLimit limit(4);
    Coverage first(3000), second(3000);
    auto work = [](Coverage& pCoverage) {
        for (int round = 0; round < 50; ++round) {
            Coverage rows(60);
            WorkerPool::Rows(60, 1, [&](int pFrom, int pTo) { rows.Band(pFrom, pTo); });
            if (!rows.EachOnce()) return;
            pCoverage.Band(round * 60, round * 60 + 60);
        }
    };
    std::thread other(work, std::ref(second));
    work(first);
    other.join();
    EXPECT_TRUE(first.EachOnce());
    EXPECT_TRUE(second.EachOnce());
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

TEST(WorkerPoolTest, AForkedChildGetsAPoolOfItsOwn) {
    ThreadLimit limit(4);
    WorkerPool::Rows(64, 1, [](int, int) {}); // the parent's threads are running
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::atomic<int> rows{0};
        std::set<std::thread::id> threads;
        std::mutex mutex;
        WorkerPool::Rows(64, 1, [&](int pFrom, int pTo) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            rows.fetch_add(pTo - pFrom);
            std::lock_guard lock(mutex);
            threads.insert(std::this_thread::get_id());
        });
        // Under AddressSanitizer a forked child's new threads can wait forever on the sanitizer's own locks, taken
        // over from the parent's threads; there the child's rows are checked only.
        _exit(rows.load() == 64 && (threads.size() > 1 || kSanitized) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // And the parent's pool still works.
    Coverage coverage(64);
    WorkerPool::Rows(64, 1, [&](int pFrom, int pTo) { coverage.Band(pFrom, pTo); });
    EXPECT_TRUE(coverage.EachOnce());
}
