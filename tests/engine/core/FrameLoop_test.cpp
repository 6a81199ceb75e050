// Frame loop: time scale, end-of-frame callbacks, tasks across frames with owners, main-thread queue.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {
// Steps the engine by hand, one fixed 1/60 s frame at a time, and checks what has run after each
// step. The two coroutines report through pointers to locals of the test, so those locals must
// outlive the routine. Starting a routine runs it at once up to its first wait, and later frames
// resume it. Queue posts, end-of-frame callbacks and scene loads are likewise held until a step
// reaches them.
Routine CountFrames(int* pCounter, int pFrames) {
    for (int i = 0; i < pFrames; ++i) {
        ++*pCounter;
        co_await NextFrame{};
    }
}

Routine WaitThenMark(bool* pDone, float pSeconds, bool pRealtime) {
    if (pRealtime)
        co_await WaitForSecondsRealtime{pSeconds};
    else
        co_await WaitForSeconds{pSeconds};
    *pDone = true;
}
} // namespace

using FrameLoopTest = EngineTest;

TEST_F(FrameLoopTest, FixedStepAndTimeScale) {
    engine.Step();
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 1.0f / 60.0f);
    // A scale of zero stops scaled time only: the frame still counts, which is why FrameCount
    // reaches 2 below.
    Time::SetTimeScale(0);
    engine.Step();
    EXPECT_FLOAT_EQ(Time::DeltaTime(), 0);
    EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 1.0f / 60.0f);
    EXPECT_EQ(Time::FrameCount(), 2);
}

TEST_F(FrameLoopTest, RoutineRunsToFirstWaitThenOncePerFrame) {
    int counter = 0;
    engine.Routines().Start(CountFrames(&counter, 3));
    EXPECT_EQ(counter, 1);
    // Start already made the counter 1. Frames one and two raise it to 3, frame three resumes
    // after the last wait and lets the loop end, and the remaining two find no routine left.
    engine.RunFrames(5);
    EXPECT_EQ(counter, 3);
    EXPECT_EQ(engine.Routines().Count(), 0u);
}

TEST_F(FrameLoopTest, ScaledWaitStopsWithTimeScaleZeroButRealtimeWaitGoesOn) {
    bool scaled = false, realtime = false;
    Time::SetTimeScale(0);
    engine.Routines().Start(WaitThenMark(&scaled, 0.5f, false));
    engine.Routines().Start(WaitThenMark(&realtime, 0.5f, true));
    // 40 frames at 1/60 s are about 0.67 s, enough for the 0.5 s realtime wait, while scaled time
    // has not moved at all.
    engine.RunFrames(40);
    EXPECT_FALSE(scaled);
    EXPECT_TRUE(realtime);
}

TEST_F(FrameLoopTest, OwnedRoutineIsDroppedWithItsOwner) {
    int counter = 0;
    auto* owner = SceneObject::Create("owner");
    RoutineId id = engine.Routines().Start(CountFrames(&counter, 100), owner);
    engine.RunFrames(2);
    SceneObject::Destroy(owner);
    engine.RunFrames(3);
    EXPECT_EQ(counter, 3); // first run plus two frames, nothing after the destroy
    EXPECT_FALSE(engine.Routines().IsRunning(id));
}

TEST_F(FrameLoopTest, MainThreadQueueRunsPostsFromOtherThreadsAtNextFrame) {
    std::atomic<int> ran{0};
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i)
            engine.Queue().Post([&] { ran.fetch_add(1); });
    });
    worker.join();
    // The worker is joined, so all 100 posts are queued by now; a zero here shows that Post itself
    // runs nothing.
    EXPECT_EQ(ran.load(), 0);
    engine.Step();
    EXPECT_EQ(ran.load(), 100);
}

TEST_F(FrameLoopTest, EndOfFrameCallbackRunsAfterUpdatesOfTheSameFrame) {
    std::vector<int> order;
    engine.CallAtEndOfFrame([&] { order.push_back(Time::FrameCount()); });
    // The second step shows that the callback is used once: were it kept, the list would read 1,
    // 2.
    engine.Step();
    engine.Step();
    EXPECT_EQ(order, (std::vector<int>{1}));
}

TEST_F(FrameLoopTest, SceneLoadRequestedFromATaskWaitsForTheEndOfTheFrame) {
    bool builtWhileTaskRan = false;
    bool taskRunning = false;
    // The builder copies the flag while it runs, so it would record true if LoadScene built the
    // scene inside the posted task.
    engine.Scenes().Register("S", [&] { builtWhileTaskRan = taskRunning; });
    engine.Queue().Post([&] {
        taskRunning = true;
        engine.Scenes().LoadScene("S");
        taskRunning = false;
    });
    engine.Step();
    EXPECT_EQ(engine.Scenes().ActiveScene(), "S");
    EXPECT_FALSE(builtWhileTaskRan);
}

TEST_F(FrameLoopTest, UnloadingListenersRunWhileTheOldSceneStillStands) {
    engine.Scenes().Register("Next", [] {});
    Ref<SceneObject> old = SceneObject::Create("Old");
    int calls = 0;
    bool oldAliveWhenCalled = false;
    engine.Scenes().AddUnloadingListener([&] {
        ++calls;
        oldAliveWhenCalled = static_cast<bool>(old);
    });
    engine.Scenes().LoadSceneNow("Next");
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(oldAliveWhenCalled);
    EXPECT_FALSE(old);
}
