// The running engine: world, scenes, clock and frame loop, tasks, main-thread queue, platform systems.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace engine {

// A platform facility that takes part in every frame (input, rendering, audio, HTTP polling...).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    // Before the main-thread queue and the components' Update: poll events and input.
    virtual void BeginFrame() {}
    // After LateUpdate: draw.
    virtual void Render() {}
    // After end-of-frame callbacks, before deferred destruction.
    virtual void EndFrame() {}
};

class Engine {
public:
    explicit Engine(std::unique_ptr<Clock> pClock = std::make_unique<FixedStepClock>());
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine();

    static Engine& Get();
    static Engine* TryGet();

    World& GetWorld() { return mWorld; }
    SceneManager& Scenes() { return mScenes; }
    MainThreadQueue& Queue() { return mQueue; }
    RoutineRunner& Routines() { return mRoutines; }
    FrameTime& Frame() { return mFrame; }
    Clock& GetClock() { return *mClock; }

    // Systems are not owned; they must outlive their registration.
    void AddSystem(EngineSystem* pSystem);
    void RemoveSystem(EngineSystem* pSystem);

    // One-shot callback at the end of the current frame.
    void CallAtEndOfFrame(std::function<void()> pAction);
    // Every frame, after LateUpdate (for engine-side services such as tween managers).
    void AddFrameHook(std::function<void()> pHook) { mFrameHooks.push_back(std::move(pHook)); }

    void Step();
    void RunFrames(int pFrames);
    // Steps until the predicate holds (checked after each frame); false if pMaxFrames pass first.
    bool RunUntil(const std::function<bool()>& pPredicate, int pMaxFrames);

    // Tells every active component of a focus change (before the next frame step).
    void SetApplicationFocus(bool pFocus);
    bool HasFocus() const { return mFocus; }

    // Ends the frame loop of the program; a non-zero code reports a failure.
    void RequestQuit(int pExitCode = 0) {
        mQuit = true;
        if (pExitCode != 0) mExitCode = pExitCode;
    }
    bool QuitRequested() const { return mQuit; }
    int ExitCode() const { return mExitCode; }

private:
    std::unique_ptr<Clock> mClock;
    World mWorld;
    SceneManager mScenes{mWorld};
    MainThreadQueue mQueue;
    RoutineRunner mRoutines;
    FrameTime mFrame;
    std::vector<EngineSystem*> mSystems;
    std::vector<std::function<void()>> mEndOfFrame;
    std::vector<std::function<void()>> mFrameHooks;
    bool mFocus = true;
    bool mQuit = false;
    int mExitCode = 0;
    Engine* mPrevious = nullptr;
};

// Keeps an object (and its tree) alive across scene loads.
void DontDestroyOnLoad(class SceneObject* pObject);

} // namespace engine
