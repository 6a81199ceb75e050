// Frees big blocks on a worker: returning a picture's or a frame's pages to the system takes a millisecond or more
// that a frame cannot spare.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

// Blocks of this size and more are worth handing over; smaller ones cost less to free than to hand over.
constexpr size_t kReleaseOffThreadBytes = 1 << 20;

// Runs pRelease on the release worker, in the order handed over; pRelease must touch nothing the main thread uses.
void ReleaseOffThread(std::function<void()> pRelease);

// Destroys pValue (a container, a buffer owner) on the release worker.
template <class T> void DestroyOffThread(T&& pValue) {
    ReleaseOffThread([held = std::make_shared<std::decay_t<T>>(std::forward<T>(pValue))]() mutable { held.reset(); });
}

// Waits until everything handed over so far is released.
void WaitForOffThreadReleases();

} // namespace engine
