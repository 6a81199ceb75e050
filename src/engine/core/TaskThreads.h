// A few long-lived threads for one-off background jobs (decoding, rasterising, preparing ahead), so that a job
// costs no thread start and its allocations reuse that thread's memory.
#pragma once

#include <functional>
#include <future>
#include <memory>
#include <type_traits>
#include <utility>

namespace engine {

class TaskThreads {
public:
    // Threads started at most; a job handed over while all of them are busy waits its turn.
    static constexpr int kMaxThreads = 4;

    // Runs pJob on one of the threads; its result (or exception) comes through the future. Jobs run in no set order
    // and may run at once. A job may hand over further jobs, but must not wait for them.
    template <typename F> static auto Run(F&& pJob) -> std::future<std::invoke_result_t<std::decay_t<F>>> {
        using Result = std::invoke_result_t<std::decay_t<F>>;
        auto task = std::make_shared<std::packaged_task<Result()>>(std::forward<F>(pJob));
        std::future<Result> result = task->get_future();
        Post([task = std::move(task)] { (*task)(); });
        return result;
    }

    // Threads started so far in this process.
    static int Started();

private:
    static void Post(std::function<void()> pJob);
};

} // namespace engine
