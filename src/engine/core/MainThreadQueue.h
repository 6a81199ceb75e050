// Actions posted from any thread, run on the main thread at the start of the next frame.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainThreadQueue {
public:
    void Post(std::function<void()> pAction);
    // Runs the actions posted before this call; actions they post wait for the next frame.
    void Drain();
    size_t Pending() const;

private:
    mutable std::mutex mMutex;
    std::vector<std::function<void()>> mActions;
};

} // namespace engine
