// Blocks handed to the release worker: released there, in order, each once, waited for on demand, in a forked
// child too.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/ReleaseOffThread.h"

using namespace engine;

namespace {
struct Released {
    std::mutex mutex;
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    void Note(int pWhich) {
        std::lock_guard lock(mutex);
        order.push_back(pWhich);
        threads.push_back(std::this_thread::get_id());
    }
};

// Notes its destruction; a moved-from one notes nothing.
struct Owner {
    Released* released;
    int which;
    Owner(Released* pReleased, int pWhich) : released(pReleased), which(pWhich) {}
    Owner(Owner&& pOther) noexcept : released(std::exchange(pOther.released, nullptr)), which(pOther.which) {}
    Owner& operator=(Owner&&) = delete;
    ~Owner() {
        if (released) released->Note(which);
    }
};
} // namespace

TEST(ReleaseOffThread, ReleasesOnTheWorkerInTheOrderHandedOver) {
    Released released;
    for (int i = 0; i < 50; ++i) {
        if (i % 2)
            ReleaseOffThread([&released, i] { released.Note(i); });
        else
            DestroyOffThread(Owner(&released, i));
    }
    WaitForOffThreadReleases();
    std::lock_guard lock(released.mutex);
    ASSERT_EQ(released.order.size(), 50u) << "each released once, all by the time the wait ends";
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(released.order[i], i);
        EXPECT_NE(released.threads[i], std::this_thread::get_id());
    }
}

// A child forked after the parent's worker started has no such thread: it gets a worker of its own.
TEST(ReleaseOffThread, AForkedChildReleasesWithAWorkerOfItsOwn) {
    DestroyOffThread(std::vector<uint32_t>(1 << 20, 1u));
    WaitForOffThreadReleases();
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        alarm(10); // a wait that never ends fails the test instead of hanging it
        Released released;
        DestroyOffThread(Owner(&released, 7));
        WaitForOffThreadReleases();
        std::_Exit(released.order == std::vector<int>{7} ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}
