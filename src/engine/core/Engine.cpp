/*
 * Runs the frame loop and holds the pointer to the current engine that the static accessors and
 * Time read. Step fixes the order of a frame: clock, systems' input, queued work, component
 * updates, routines, late updates, hooks, drawing, end-of-frame work, destruction, scene load and
 * saves. Later stages rely on the earlier ones being complete, so moving one changes what game
 * code sees within a frame.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/CallbackGuard.h"
#include "engine/core/FrameProfile.h"
#include "engine/core/Log.h"
#include "engine/io/DeferredWrites.h"

namespace engine {

namespace {
Engine* gEngine = nullptr;
} // namespace

Engine::Engine(std::unique_ptr<Clock> pClock) : mClock(std::move(pClock)) {
    // Engines nest: a new one becomes current and remembers the one before. They must therefore be
    // destroyed in reverse order of creation.
    mPrevious = gEngine;
    gEngine = this;
    World::SetCurrent(&mWorld);
}

Engine::~Engine() {
    // Routines stop first, so none is stepped or left waiting on objects that are going away. This
    // engine stays current until its world is emptied, so Engine::Get still works in destruction
    // callbacks.
    mRoutines.StopAll();
    mWorld.DestroyAll();
    gEngine = mPrevious;
    World::SetCurrent(mPrevious ? &mPrevious->mWorld : nullptr);
}

Engine& Engine::Get() {
    if (!gEngine) throw std::logic_error("no engine is running");
    return *gEngine;
}

Engine* Engine::TryGet() { return gEngine; }

void Engine::AddSystem(EngineSystem* pSystem) {
    // A system added twice is kept once, otherwise it would run twice per frame.
    if (pSystem && std::find(mSystems.begin(), mSystems.end(), pSystem) == mSystems.end()) mSystems.push_back(pSystem);
}

void Engine::RemoveSystem(EngineSystem* pSystem) { std::erase(mSystems, pSystem); }

void Engine::CallAtEndOfFrame(std::function<void()> pAction) {
    if (pAction) mEndOfFrame.push_back(std::move(pAction));
}

void Engine::Step() {
    DeferredWrites saves; // the saves and settings changes of one frame are written once, at its end
    double delta = mClock->AdvanceFrame(mFrame.targetFrameRate);
    mFrame.unscaledDeltaTime = static_cast<float>(delta);
    // With a 0.02 s delta and a time scale of 0.5, deltaTime is 0.01 while unscaledDeltaTime stays
    // 0.02.
    mFrame.deltaTime = static_cast<float>(delta * mFrame.timeScale);
    mFrame.unscaledTime += delta;
    mFrame.time += mFrame.deltaTime;
    ++mFrame.frameCount;

    {
        ProfileScope stage("begin frame");
        // Looped by index because a system may be added during BeginFrame, which can reallocate
        // the vector; the newcomer is then reached in this same pass.
        for (size_t i = 0; i < mSystems.size(); ++i)
            mSystems[i]->BeginFrame();
    }
    {
        ProfileScope stage("main-thread queue");
        mQueue.Drain();
    }
    mWorld.UpdateComponents();
    {
        ProfileScope stage("routines");
        mRoutines.Step(mFrame.deltaTime, mFrame.unscaledDeltaTime);
    }
    mWorld.LateUpdateComponents();
    {
        ProfileScope stage("frame hooks");
        for (size_t i = 0; i < mFrameHooks.size(); ++i)
            GuardedCall("frame hook", "Engine", [this, i] { mFrameHooks[i](); });
    }
    {
        ProfileScope stage("render");
        for (size_t i = 0; i < mSystems.size(); ++i)
            mSystems[i]->Render();
    }
    {
        ProfileScope stage("end of frame");
        std::vector<std::function<void()>> endOfFrame;
        // Taken out before running, so an action that queues another puts it in the next frame's
        // list instead of growing the one being walked.
        endOfFrame.swap(mEndOfFrame);
        for (auto& action : endOfFrame)
            GuardedCall("end-of-frame action", "Engine", action);
        mRoutines.StepEndOfFrame();
        for (size_t i = 0; i < mSystems.size(); ++i)
            mSystems[i]->EndFrame();
    }
    {
        ProfileScope stage("destroy");
        mWorld.FlushDestroyed();
    }
    {
        ProfileScope stage("scene load");
        // Loads wait until here, when no component, routine or system of this frame is still being
        // stepped.
        mScenes.ProcessPendingLoad();
    }
    {
        ProfileScope stage("saves");
        saves.End();
    }
}

void Engine::RunFrames(int pFrames) {
    // A quit request lets the current frame finish and stops before the next.
    for (int i = 0; i < pFrames && !mQuit; ++i)
        Step();
}

bool Engine::RunUntil(const std::function<bool()>& pPredicate, int pMaxFrames) {
    // The predicate is tested before each step and once after the last, so with pMaxFrames 0 it is
    // tested once and no frame runs.
    for (int i = 0; i < pMaxFrames; ++i) {
        if (pPredicate()) return true;
        Step();
    }
    return pPredicate();
}

void Engine::SetApplicationFocus(bool pFocus) {
    mFocus = pFocus;
    mWorld.BroadcastFocus(pFocus);
    if (!pFocus) DeferredWrites::Flush(); // a phone may end the app once it is in the background
}

void DontDestroyOnLoad(SceneObject* pObject) {
    if (auto* world = World::Current()) world->KeepAcrossLoads(pObject);
}

float Time::DeltaTime() { return Engine::Get().Frame().deltaTime; }
float Time::UnscaledDeltaTime() { return Engine::Get().Frame().unscaledDeltaTime; }
float Time::TimeScale() { return Engine::Get().Frame().timeScale; }
// A negative scale becomes 0: game time can stand still but not run backwards.
void Time::SetTimeScale(float pScale) { Engine::Get().Frame().timeScale = pScale < 0 ? 0 : pScale; }
float Time::SinceStart() { return static_cast<float>(Engine::Get().Frame().time); }
float Time::UnscaledSinceStart() { return static_cast<float>(Engine::Get().Frame().unscaledTime); }
double Time::RealtimeSinceStartup() { return Engine::Get().GetClock().Now(); }
long Time::FrameCount() { return Engine::Get().Frame().frameCount; }
int Time::TargetFrameRate() { return Engine::Get().Frame().targetFrameRate; }
void Time::SetTargetFrameRate(int pFrameRate) { Engine::Get().Frame().targetFrameRate = pFrameRate; }

} // namespace engine
