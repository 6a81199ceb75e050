// Background jobs: results and exceptions come back through their futures, a burst of jobs shares the few threads
// (which later jobs reuse), and a forked child runs jobs on threads of its own.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/core/TaskThreads.h"

using engine::TaskThreads;

TEST(TaskThreadsTest, ResultsAndExceptionsComeBackThroughTheFutures) {
    auto value = TaskThreads::Run([] { return 6 * 7; });
    auto failed = TaskThreads::Run([]() -> int { throw std::runtime_error("no"); });
    auto moved = TaskThreads::Run([held = std::make_unique<int>(5)] { return *held; });
    EXPECT_EQ(value.get(), 42);
    EXPECT_THROW(failed.get(), std::runtime_error);
    EXPECT_EQ(moved.get(), 5);
}

TEST(TaskThreadsTest, ABurstOfJobsSharesAFewThreadsThatLaterJobsReuse) {
    std::mutex mutex;
    std::set<std::thread::id> threads;
    std::atomic<int> running{0}, most{0};
    auto job = [&](int pIndex) {
        const int now = running.fetch_add(1) + 1;
        for (int seen = most.load(); now > seen && !most.compare_exchange_weak(seen, now);) {}
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        running.fetch_sub(1);
        std::lock_guard lock(mutex);
        threads.insert(std::this_thread::get_id());
        return pIndex;
    };
    std::vector<std::future<int>> results;
    for (int i = 0; i < 40; ++i)
        results.push_back(TaskThreads::Run([&job, i] { return job(i); }));
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(results[i].get(), i);
    EXPECT_GT(most.load(), 1) << "jobs ran at once";
    EXPECT_LE(static_cast<int>(threads.size()), TaskThreads::kMaxThreads);
    EXPECT_FALSE(threads.count(std::this_thread::get_id()));

    const int started = TaskThreads::Started();
    for (int i = 0; i < 10; ++i)
        TaskThreads::Run([] {}).get();
    EXPECT_EQ(TaskThreads::Started(), started) << "one job at a time needs no new thread";
}

TEST(TaskThreadsTest, AForkedChildRunsJobsOnThreadsOfItsOwn) {
#if defined(__SANITIZE_ADDRESS__)
    // A forked child's new threads can wait forever on the sanitizer's own locks, taken over from the parent's.
    GTEST_SKIP() << "threads in a forked child under AddressSanitizer";
#endif
    TaskThreads::Run([] {}).get(); // the parent's threads are running
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto result = TaskThreads::Run([] { return std::this_thread::get_id(); });
        const bool ran = result.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        _exit(ran && result.get() != std::this_thread::get_id() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(TaskThreads::Run([] { return 1; }).get(), 1);
}
