/*
 * Collects callbacks under a mutex and later runs them in posting order, with the lock released
 * while they run.
 */
#include "engine/core/MainThreadQueue.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"

namespace engine {

void MainThreadQueue::Post(std::function<void()> pAction) {
    if (!pAction) return;
    std::lock_guard lock(mMutex);
    mActions.push_back(std::move(pAction));
}

void MainThreadQueue::Drain() {
    std::vector<std::function<void()>> actions;
    {
        std::lock_guard lock(mMutex);
        // Swapping empties the shared list, so an action that calls Post neither deadlocks nor
        // lengthens the loop below.
        actions.swap(mActions);
    }
    for (auto& action : actions) {
        try {
            action();
        } catch (const std::exception& e) { Log::Error(std::string("Main-thread action failed: ") + e.what()); }
    }
}

size_t MainThreadQueue::Pending() const {
    std::lock_guard lock(mMutex);
    return mActions.size();
}

} // namespace engine
