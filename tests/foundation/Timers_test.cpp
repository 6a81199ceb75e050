// Timers: immediate and delayed firing, repetitions, same-frame visits of units made in callbacks,
// removal of destroyed units, pause, time scale, owners destroyed before their timer fires.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "foundation/TimerManager.h"

using engine::SceneObject;

namespace {

// A step of 1/8 s is exact in binary, so firing frames are exact.
class TimerTest : public ::testing::Test {
protected:
    // Checks timers by stepping an engine on a fixed clock and noting in which frame the callbacks
    // run. Schedule starts a timer that is removed by itself once done, while CreateTimerUnit
    // hands the test a unit to start, pause, cancel or destroy by hand. In each frame a running
    // unit first loses the frame's delta and fires when nothing is left, so 0.5 s means the fourth
    // frame. Finished and destroyed units leave the manager during a later step, which is why
    // counts are checked after one.
    static constexpr float kStep = 0.125f;
    TimerTest() : engine(std::make_unique<engine::FixedStepClock>(kStep)) {
        engine.Scenes().Register("Game", [] {});
    }
    // Fetches the manager anew on each call; the first call in a test creates it.
    TimerManager& Timers() { return *TimerManager::Instance(); }
    // Frame numbers (1-based, counted from now) at which the recorder was called.
    std::function<void()> Recorder(std::vector<long>& pFrames) {
        // Taken when the recorder is made, so it should be made right where the timer is
        // scheduled. The vector is held by reference and must outlive the steps in which the
        // callback can run.
        long start = engine::Time::FrameCount();
        return [&pFrames, start] { pFrames.push_back(engine::Time::FrameCount() - start); };
    }
    engine::Engine engine;
};

} // namespace

TEST_F(TimerTest, ZeroSecondsFiresInsideScheduleAndOnlyOnceWhateverTheCount) {
    int fired = 0;
    Timers().Schedule([&] { ++fired; }, 0);
    EXPECT_EQ(fired, 1);
    // A negative time counts as zero. The requested three repetitions are ignored: fired goes from
    // 1 to 2, not to 4.
    Timers().Schedule([&] { ++fired; }, -1, 3);
    EXPECT_EQ(fired, 2);
    engine.RunFrames(20);
    EXPECT_EQ(fired, 2) << "a countdown that starts at 0 is never counted down";
}

TEST_F(TimerTest, DelayedTimerFiresOnceAndIsRemovedTheFrameAfter) {
    std::vector<long> frames;
    Timers().Schedule(Recorder(frames), 0.5f);
    engine.RunFrames(4);
    EXPECT_EQ(frames, (std::vector<long>{4}));
    EXPECT_EQ(Timers().UnitCount(), 1u) << "it fired and marked itself in the same walk";
    engine.Step();
    EXPECT_EQ(Timers().UnitCount(), 0u);
    // Frame 5 counts the unit first and removes it afterwards, so this still says 1 while
    // UnitCount is already 0.
    EXPECT_EQ(Timers()._TimerCount, 1) << "counted at the start of the step";
    engine.RunFrames(10);
    EXPECT_EQ(frames.size(), 1u);
}

TEST_F(TimerTest, RepetitionsRestartTheFullDurationAndDropTheOvershoot) {
    std::vector<long> frames;
    // 0.3 s on 1/8 s frames: runs out at 0.375; the next countdown starts from 0.3 again.
    Timers().Schedule(Recorder(frames), 0.3f, 3);
    engine.RunFrames(12);
    // If the overshoot of 0.075 s were carried over, the second countdown would start at 0.225 s
    // and fire in frame 5 instead of 6.
    EXPECT_EQ(frames, (std::vector<long>{3, 6, 9}));
}

TEST_F(TimerTest, UnitCreatedInACallbackIsCountedDownInTheSameFrame) {
    std::vector<long> frames;
    long start = engine::Time::FrameCount();
    std::shared_ptr<TimerUnit> inner;
    Timers().Schedule(
        [&] {
            inner = Timers().CreateTimerUnit();
            inner->StartTimer([&] { frames.push_back(engine::Time::FrameCount() - start); }, 0.5f);
        },
        0.25f);
    engine.RunFrames(2);
    ASSERT_TRUE(inner);
    EXPECT_FLOAT_EQ(inner->TimeLeft(), 0.375f) << "this frame's delta was already taken";
    engine.RunFrames(4);
    // The outer timer fires in frame 2, and the new unit loses 0.125 s in that same frame. The
    // remaining 0.375 s last through frames 3, 4 and 5; without the same-frame visit it would fire
    // in frame 6.
    EXPECT_EQ(frames, (std::vector<long>{5}));
}

TEST_F(TimerTest, ScaledTimersStopAtTimeScaleZeroUnscaledOnesGoOn) {
    int scaled = 0, unscaled = 0;
    // A scale of 0 makes the scaled delta 0, so that timer keeps its full 0.25 s. At scale 2
    // further down, a single frame takes off 0.25 s and ends it.
    engine::Time::SetTimeScale(0);
    Timers().Schedule([&] { ++scaled; }, 0.25f);
    Timers().Schedule([&] { ++unscaled; }, 0.25f, 1, true);
    engine.RunFrames(10);
    EXPECT_EQ(scaled, 0);
    EXPECT_EQ(unscaled, 1);
    engine::Time::SetTimeScale(2);
    engine.Step();
    EXPECT_EQ(scaled, 1) << "two frames' worth in one at double speed";
}

TEST_F(TimerTest, PausedUnitKeepsItsRemainingTimeAndResumes) {
    int fired = 0;
    auto unit = Timers().CreateTimerUnit();
    unit->StartTimer([&] { ++fired; }, 0.5f);
    engine.RunFrames(2);
    unit->PauseTimer(true);
    engine.RunFrames(10);
    EXPECT_FALSE(unit->IsRunning());
    EXPECT_FLOAT_EQ(unit->TimeLeft(), 0.25f);
    unit->PauseTimer(false);
    engine.RunFrames(2);
    EXPECT_EQ(fired, 1);
    EXPECT_TRUE(unit->IsAvailable()) << "a unit started without auto-destroy stays registered";
    // Runs the unit again without passing the callback or duration anew; four frames, a full 0.5
    // s, are allowed before the second firing is checked.
    unit->ExecuteOnce();
    engine.RunFrames(4);
    EXPECT_EQ(fired, 2);
}

TEST_F(TimerTest, CancelledDestroyedAndClearedUnitsNeverFire) {
    int fired = 0;
    auto cancelled = Timers().CreateTimerUnit();
    cancelled->StartTimer([&] { ++fired; }, 0.25f, 1, false, true);
    // Cancelling stops the countdown but does not unregister the unit, even though it was started
    // with auto-destroy, so it still counts below.
    cancelled->CancelTimer();
    auto destroyed = Timers().CreateTimerUnit();
    destroyed->StartTimer([&] { ++fired; }, 0.25f);
    Timers().DestroyTimerUnit(destroyed);
    auto reused = Timers().CreateTimerUnit();
    Timers().DestroyTimerUnit(reused);
    reused->ReUse(); // before the next step: it stays
    engine.RunFrames(4);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(Timers().UnitCount(), 2u) << "the cancelled (idle) unit and the reused one";

    Timers().Schedule([&] { ++fired; }, 0.25f);
    // Covers idle units too: the cancelled one, the reused one and the newly scheduled one are all
    // gone after the next step.
    Timers().ClearAll();
    engine.Step();
    EXPECT_EQ(Timers().UnitCount(), 0u);
    engine.RunFrames(4);
    EXPECT_EQ(fired, 0);
}

TEST_F(TimerTest, OwnedTimerIsDroppedOnceItsOwnerIsDestroyed) {
    engine.Scenes().LoadSceneNow("Game");
    int owned = 0, free = 0;
    auto* panel = SceneObject::Create("Panel");
    // The callback would write through the freed object if it ever ran.
    Timers().Schedule(
        [&owned, panel] {
            panel->SetActive(false);
            ++owned;
        },
        0.5f, 1, false, panel);
    auto unit = Timers().CreateTimerUnit();
    unit->StartTimer([&] { ++owned; }, 0.25f, 5, false, false, panel);
    Timers().Schedule([&] { ++free; }, 0.5f);
    // One frame passes first, so both owned timers are partly run down but have not fired when the
    // panel goes.
    engine.Step();
    // A scene reload frees the panel while the timers are pending.
    engine.Scenes().LoadSceneNow("Game");
    engine.RunFrames(8);
    EXPECT_EQ(owned, 0);
    EXPECT_EQ(free, 1) << "a timer without an owner outlives the reload";
    // Started without auto-destroy and with five repetitions, the unit would otherwise stay
    // registered; losing its owner is enough to remove it.
    EXPECT_FALSE(unit->IsAvailable());
    EXPECT_EQ(Timers().UnitCount(), 0u);
}

TEST_F(TimerTest, OwnerMarkedForDestructionInTheFiringFrameStopsTheTimer) {
    int fired = 0;
    auto* button = SceneObject::Create("Button");
    Timers().Schedule([&] { ++fired; }, 0.125f, 1, false, button);
    SceneObject::Destroy(button); // deferred: still allocated during this frame's timer step
    engine.Step();
    EXPECT_EQ(fired, 0);

    // The same timer with a living owner does fire after one step, which shows that the 0 above
    // came from the destroyed owner and not from the timing.
    auto* alive = SceneObject::Create("Alive");
    Timers().Schedule([&] { ++fired; }, 0.125f, 1, false, alive);
    engine.Step();
    EXPECT_EQ(fired, 1);
}

TEST_F(TimerTest, ManagerIsAnOnDemandSingletonKeptAcrossLoads) {
    TimerManager* manager = TimerManager::Instance();
    EXPECT_EQ(manager->Owner()->Name(), "MonoSingleton:TimerManager");
    engine.Scenes().LoadSceneNow("Game");
    EXPECT_EQ(TimerManager::Instance(), manager);
}
