/*
 * Drives coroutines frame by frame. Start takes over the handle and runs the routine to its first
 * wait; each co_await leaves a RoutineWait in the promise, which Step and StepEndOfFrame read to
 * decide whether to resume. Stopping, finishing, failing and losing the owner only set done. Sweep
 * then destroys the handles and removes the entries, so indexes stay valid while a step walks the
 * list.
 */
#include "engine/core/Routine.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"

namespace engine {

RoutineRunner::~RoutineRunner() { StopAll(); }

RoutineId RoutineRunner::Start(Routine pRoutine, const Object* pOwner) {
    auto handle = pRoutine.Release();
    // An empty or moved-from Routine has no handle. Ids start at 1, so 0 can mean "not started".
    if (!handle) return 0;
    auto entry = std::make_unique<Entry>();
    entry->id = mNextId++;
    entry->handle = handle;
    entry->owned = pOwner != nullptr;
    entry->owner = pOwner;
    if (pOwner) entry->ownerToken = pOwner->Token();
    RoutineId id = entry->id;
    // The routine may call Start itself and make mEntries reallocate; the Entry is on the heap and
    // does not move with it.
    Entry* raw = entry.get();
    mEntries.push_back(std::move(entry));
    if (!Resume(*raw)) raw->done = true;
    return id;
}

bool RoutineRunner::Resume(Entry& pEntry) {
    auto& promise = pEntry.handle.promise();
    promise.wait = {};
    pEntry.handle.resume();
    // The promise only stored the exception, so it is rethrown here to get at its message.
    // Returning false makes the caller mark the entry done.
    if (promise.error) {
        try {
            std::rethrow_exception(promise.error);
        } catch (const std::exception& e) { Log::Error(std::string("Routine failed: ") + e.what()); } catch (...) {
            Log::Error("Routine failed with an unknown error");
        }
        return false;
    }
    return !pEntry.handle.done();
}

bool RoutineRunner::OwnerGone(const Entry& pEntry) const {
    // The token is tested first: once the owner is freed its pointer dangles, and IsAlive may not
    // be called on it.
    return pEntry.owned && (pEntry.ownerToken.expired() || !pEntry.owner->IsAlive());
}

void RoutineRunner::Stop(RoutineId pId) {
    for (auto& e : mEntries)
        if (e->id == pId) e->done = true;
}

void RoutineRunner::StopAllOwnedBy(const Object* pOwner) {
    for (auto& e : mEntries)
        if (e->owned && e->owner == pOwner) e->done = true;
}

void RoutineRunner::StopAll() {
    for (auto& e : mEntries)
        e->done = true;
    // During a step the entries must stay in place, so the Sweep that ends the step removes them.
    if (!mStepping) Sweep();
}

bool RoutineRunner::IsRunning(RoutineId pId) const {
    for (auto& e : mEntries)
        if (e->id == pId) return !e->done && !OwnerGone(*e);
    return false;
}

void RoutineRunner::Step(float pDeltaTime, float pUnscaledDeltaTime) {
    mStepping = true;
    // Routines started during this walk are appended and first waited on next frame.
    size_t count = mEntries.size();
    for (size_t i = 0; i < count; ++i) {
        Entry* e = mEntries[i].get();
        if (e->done) continue;
        if (OwnerGone(*e)) {
            e->done = true;
            continue;
        }
        auto& wait = e->handle.promise().wait;
        bool ready = false;
        switch (wait.kind) {
        case RoutineWait::Kind::None:
        case RoutineWait::Kind::NextFrame:
            ready = true;
            break;
        case RoutineWait::Kind::Seconds:
            // With 0.05 left and a delta of 0.1 the routine resumes now; the extra 0.05 is not
            // credited to its next wait.
            wait.remaining -= pDeltaTime;
            ready = wait.remaining <= 0;
            break;
        case RoutineWait::Kind::RealSeconds:
            wait.remaining -= pUnscaledDeltaTime;
            ready = wait.remaining <= 0;
            break;
        case RoutineWait::Kind::Until:
            // An empty predicate counts as true, since calling an empty std::function would throw.
            ready = !wait.until || wait.until();
            break;
        case RoutineWait::Kind::EndOfFrame:
            ready = false;
            break;
        }
        if (ready && !Resume(*mEntries[i])) mEntries[i]->done = true;
    }
    mStepping = false;
    Sweep();
}

void RoutineRunner::StepEndOfFrame() {
    mStepping = true;
    size_t count = mEntries.size();
    // Each index is visited once, so a routine that waits for the end of the frame again resumes
    // in the next call, not this one.
    for (size_t i = 0; i < count; ++i) {
        Entry* e = mEntries[i].get();
        if (e->done || e->handle.promise().wait.kind != RoutineWait::Kind::EndOfFrame) continue;
        if (OwnerGone(*e)) {
            e->done = true;
            continue;
        }
        if (!Resume(*e)) mEntries[i]->done = true;
    }
    mStepping = false;
    Sweep();
}

void RoutineRunner::Sweep() {
    for (auto& e : mEntries)
        if (e->done && e->handle) {
            e->handle.destroy();
            e->handle = {};
        }
    std::erase_if(mEntries, [](auto& e) { return e->done; });
}

} // namespace engine
