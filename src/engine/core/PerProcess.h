// One object of a kind per process, for workers whose threads a forked child does not inherit.
#pragma once

#include <unistd.h>

#include <mutex>
#include <vector>

namespace engine {

// The process's T, made at first use and never destroyed (objects destroyed at exit may still use it). A child
// forked from a process that had one makes its own; its copy of the parent's is left alone, still reachable.
template <class T> T& PerProcess() {
    static std::mutex& guard = *new std::mutex();
    static pid_t owner = 0;
    static T* current = nullptr;
    static std::vector<T*>& inherited = *new std::vector<T*>(); // kept reachable, never used
    std::lock_guard lock(guard);
    if (!current || owner != getpid()) {
        if (current) inherited.push_back(current);
        owner = getpid();
        current = new T();
    }
    return *current;
}

} // namespace engine
