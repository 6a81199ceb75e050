// Tasks that run across frames, written as C++20 coroutines (co_await NextFrame{}, WaitForSeconds{1}).
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

struct RoutineWait {
    enum class Kind { None, NextFrame, Seconds, RealSeconds, Until, EndOfFrame };
    Kind kind = Kind::None;
    double remaining = 0;
    std::function<bool()> until;
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        std::exception_ptr error;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    Routine() = default;
    explicit Routine(std::coroutine_handle<promise_type> pHandle) : mHandle(pHandle) {}
    Routine(Routine&& o) noexcept : mHandle(o.mHandle) { o.mHandle = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            mHandle = o.mHandle;
            o.mHandle = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() { Reset(); }

    std::coroutine_handle<promise_type> Release() {
        auto h = mHandle;
        mHandle = {};
        return h;
    }

private:
    void Reset() {
        if (mHandle) mHandle.destroy();
        mHandle = {};
    }
    std::coroutine_handle<promise_type> mHandle;
};

namespace detail {
struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) { h.promise().wait = std::move(wait); }
    void await_resume() const noexcept {}
};
} // namespace detail

// Resumes at the next frame.
struct NextFrame {
    detail::WaitAwaiter operator co_await() const { return {{RoutineWait::Kind::NextFrame, 0, {}}}; }
};
// Resumes after this many seconds of scaled time.
struct WaitForSeconds {
    float seconds;
    detail::WaitAwaiter operator co_await() const { return {{RoutineWait::Kind::Seconds, seconds, {}}}; }
};
// Resumes after this many seconds of unscaled time.
struct WaitForSecondsRealtime {
    float seconds;
    detail::WaitAwaiter operator co_await() const { return {{RoutineWait::Kind::RealSeconds, seconds, {}}}; }
};
// Resumes at the first frame where the predicate holds.
struct WaitUntil {
    std::function<bool()> predicate;
    detail::WaitAwaiter operator co_await() const { return {{RoutineWait::Kind::Until, 0, predicate}}; }
};
// Resumes at the end of this frame, after rendering.
struct WaitForEndOfFrame {
    detail::WaitAwaiter operator co_await() const { return {{RoutineWait::Kind::EndOfFrame, 0, {}}}; }
};

using RoutineId = long;

class RoutineRunner {
public:
    RoutineRunner() = default;
    RoutineRunner(const RoutineRunner&) = delete;
    ~RoutineRunner();

    // Runs the routine up to its first wait. With an owner it is dropped once the owner is destroyed.
    RoutineId Start(Routine pRoutine, const Object* pOwner = nullptr);
    void Stop(RoutineId pId);
    void StopAllOwnedBy(const Object* pOwner);
    void StopAll();
    bool IsRunning(RoutineId pId) const;
    size_t Count() const { return mEntries.size(); }

    // Frame phase: resumes the routines whose wait is over.
    void Step(float pDeltaTime, float pUnscaledDeltaTime);
    void StepEndOfFrame();

private:
    struct Entry {
        RoutineId id;
        std::coroutine_handle<Routine::promise_type> handle;
        bool owned;
        const Object* owner;
        std::weak_ptr<const char> ownerToken;
        bool done = false;
    };
    bool Resume(Entry& pEntry);
    bool OwnerGone(const Entry& pEntry) const;
    void Sweep();

    std::vector<std::unique_ptr<Entry>> mEntries;
    RoutineId mNextId = 1;
    bool mStepping = false;
};

} // namespace engine
