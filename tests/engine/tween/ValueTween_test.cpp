// Value tweens on the frame loop: timing, delays, loops, time scale, control, callbacks and re-entrancy.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/tween/TweenManager.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// A float animated through a getter and a setter, counting the setter calls.
struct Value {
    // The lambdas made in To capture this, so a Value must not be moved or go out of scope while
    // its tween can still run.
    float value = 0;
    int sets = 0;
    // Linear ease replaces the default so that expected values are plain fractions of the elapsed
    // time. Further settings can be chained onto the returned handle, and pTarget is optional
    // because most of these tests animate a local variable.
    TweenerPtr To(float pEnd, float pDuration, const Object* pTarget = nullptr) {
        return Tween::To<float>([this] { return value; },
                                [this](float v) {
                                    value = v;
                                    ++sets;
                                },
                                pEnd, pDuration, pTarget)
            ->SetEase(Ease::Linear);
    }
};

// Callback names in the order they fired.
struct Events {
    std::vector<std::string> names;
    // The returned callback keeps its own copy of the name but points back at this Events, which
    // must therefore outlive the tweens that use it.
    TweenCallback Add(std::string pName) {
        return [this, pName] { names.push_back(pName); };
    }
    int Count(const std::string& pName) const {
        int n = 0;
        for (auto& name : names)
            n += name == pName;
        return n;
    }
};

// An engine whose every frame lasts pSeconds.
std::unique_ptr<Engine> EngineWithStep(double pSeconds) {
    return std::make_unique<Engine>(std::make_unique<FixedStepClock>(pSeconds));
}

// Creates a tween from inside Update, so that a test can check what happens to one born in the
// middle of a frame.
class Spawner final : public Component {
    QB_COMPONENT(Spawner, "Spawner")
public:
    Value* target = nullptr;
    bool spawn = false;

protected:
    void Update() override {
        if (!spawn) return;
        // Cleared first, so each request made through the flag produces one tween and not one per
        // frame.
        spawn = false;
        target->To(1, 1);
    }
};

} // namespace

using ValueTweenTest = EngineTest;

TEST_F(ValueTweenTest, LinearTweenFollowsTimeAndEndsExactlyOnItsEndValue) {
    Value v{2};
    Events events;
    auto tween = v.To(12, 1)->OnComplete(events.Add("complete"));
    // Fifteen frames of 1/60 s are a quarter of the tween: 2 + (12 - 2) * 0.25 = 4.5.
    engine.RunFrames(15);
    EXPECT_NEAR(v.value, 4.5f, 1e-3f);
    EXPECT_NEAR(tween->Elapsed(), 0.25f, 1e-4f);
    EXPECT_NEAR(tween->ElapsedPercentage(), 0.25f, 1e-4f);
    EXPECT_TRUE(tween->IsPlaying());
    engine.RunFrames(45);
    // Compared exactly, not with a tolerance: the last step must write the end value itself and
    // not a result carrying rounding errors from the summed frame times.
    EXPECT_EQ(v.value, 12.0f);
    EXPECT_EQ(events.Count("complete"), 1);
    EXPECT_FALSE(tween->IsActive());
    // The count must stay the same in later frames, which shows that a finished tween no longer
    // calls its setter.
    const int sets = v.sets;
    engine.RunFrames(10);
    EXPECT_EQ(v.sets, sets);
    EXPECT_EQ(events.Count("complete"), 1);
}

TEST_F(ValueTweenTest, TweensOfVectorsAndColoursInterpolateEveryComponent) {
    Vec2 v2{0, 10};
    Vec3 v3{1, 1, 1};
    Color c{0, 0, 0, 0};
    Tween::To([&] { return v2; }, [&](Vec2 v) { v2 = v; }, Vec2{10, 0}, 0.5f)->SetEase(Ease::Linear);
    Tween::To<Vec3>([&] { return v3; }, [&](const Vec3& v) { v3 = v; }, Vec3{3, 5, -1}, 0.5f)->SetEase(Ease::Linear);
    Tween::To<Color>([&] { return c; }, [&](Color v) { c = v; }, Color{1, 0.5f, 0.25f, 1}, 0.5f)->SetEase(Ease::Linear);
    // Halfway through 0.5 s, each component is the mean of its two ends: v3.z runs from 1 to -1
    // and so reads 0, and c.g runs from 0 to 0.5 and reads 0.25.
    engine.RunFrames(15);
    EXPECT_NEAR(v2.x, 5, 1e-3f);
    EXPECT_NEAR(v2.y, 5, 1e-3f);
    EXPECT_NEAR(v3.y, 3, 1e-3f);
    EXPECT_NEAR(v3.z, 0, 1e-3f);
    EXPECT_NEAR(c.g, 0.25f, 1e-4f);
    EXPECT_NEAR(c.a, 0.5f, 1e-4f);
    engine.RunFrames(15);
    EXPECT_EQ(v2, (Vec2{10, 0}));
    EXPECT_EQ(v3, (Vec3{3, 5, -1}));
    EXPECT_EQ(c, (Color{1, 0.5f, 0.25f, 1}));
}

TEST_F(ValueTweenTest, DefaultEaseIsOutQuadAndCanBeChangedPerEngine) {
    Value v;
    auto tween = Tween::To<float>([&] { return v.value; }, [&](float x) { v.value = x; }, 1, 1);
    EXPECT_EQ(tween->GetEase(), Ease::OutQuad);
    engine.RunFrames(30);
    // OutQuad at half time is 1 - (1 - 0.5)^2 = 0.75, where linear would give 0.5.
    EXPECT_NEAR(v.value, 0.75f, 1e-3f);
    // A new default applies to tweens created afterwards; the next one reports InQuad without
    // setting an ease itself.
    TweenManager::Get().SetDefaultEase(Ease::InQuad);
    EXPECT_EQ(Tween::To<float>([] { return 0.f; }, [](float) {}, 1, 1)->GetEase(), Ease::InQuad);
}

TEST_F(ValueTweenTest, TweenCreatedDuringAFrameStartsWithTheNextFrame) {
    Value v;
    auto* object = SceneObject::Create("spawner");
    auto* spawner = object->AddComponent<Spawner>();
    spawner->target = &v;
    spawner->spawn = true;
    engine.Step(); // created in Update, before the manager's turn in the same frame
    EXPECT_EQ(v.sets, 0);
    engine.Step();
    // One frame of progress after two steps: the frame in which the tween was created does not
    // count towards it.
    EXPECT_NEAR(v.value, 1.0f / 60, 1e-5f);

    // Created between frames: the next frame's time applies in full.
    Value w;
    w.To(1, 1);
    engine.Step();
    EXPECT_NEAR(w.value, 1.0f / 60, 1e-5f);
}

TEST_F(ValueTweenTest, DelayWaitsThenStartsFromTheValueAtThatMoment) {
    Value v;
    Events events;
    auto tween = v.To(10, 0.5f)->SetDelay(0.5f)->OnStart(events.Add("start"));
    engine.RunFrames(15);
    EXPECT_EQ(v.sets, 0);
    EXPECT_TRUE(events.names.empty());
    // The delay has its own clock. After 15 frames half of the 0.5 s has passed, with no setter
    // call and no start event.
    EXPECT_NEAR(tween->ElapsedDelay(), 0.25f, 1e-4f);
    v.value = 4; // changed during the delay: the tween starts from here
    engine.RunFrames(30);
    EXPECT_EQ(events.Count("start"), 1);
    // Of the 45 frames so far, 30 went on the delay and 15 on the tween, which is half of it: 4 +
    // (10 - 4) * 0.5 = 7. Had the start value been read at creation, this would be 5.
    EXPECT_NEAR(v.value, 7, 1e-3f);
    EXPECT_NEAR(tween->Elapsed(), 0.25f, 1e-4f);
    engine.RunFrames(15);
    EXPECT_EQ(v.value, 10.0f);
    EXPECT_EQ(events.Count("start"), 1);
}

TEST_F(ValueTweenTest, RelativeFromAndSpeedBased) {
    Value rel{5};
    // The end value is taken as an offset: 5 + 3 = 8, with 6.5 halfway.
    rel.To(3, 0.5f)->SetRelative();
    Value from{5};
    // From swaps the ends: the value jumps to 1 and travels back to the 5 it held before, passing
    // 3 halfway.
    from.To(1, 0.5f)->From();
    EXPECT_EQ(from.value, 1.0f); // set at once
    Value speed{0};
    auto bySpeed = speed.To(10, 20)->SetSpeedBased(); // 10 units at 20 per second: 0.5 s
    engine.RunFrames(15);
    EXPECT_NEAR(rel.value, 6.5f, 1e-3f);
    EXPECT_NEAR(from.value, 3, 1e-3f);
    EXPECT_NEAR(speed.value, 5, 1e-3f);
    // The 20 passed as duration has been turned into seconds by the time the tween has started.
    EXPECT_NEAR(bySpeed->Duration(), 0.5f, 1e-6f);
    engine.RunFrames(15);
    EXPECT_EQ(rel.value, 8.0f);
    EXPECT_EQ(from.value, 5.0f);
    EXPECT_EQ(speed.value, 10.0f);
}

TEST_F(ValueTweenTest, YoyoForeverGoesBackAndForthAndNeverCompletes) {
    Value v{1};
    Events events;
    auto tween = v.To(0, 0.5f)
                     ->SetLoops(-1, LoopType::Yoyo)
                     ->OnStepComplete(events.Add("step"))
                     ->OnComplete(events.Add("complete"));
    engine.RunFrames(15);
    EXPECT_NEAR(v.value, 0.5f, 1e-3f);
    engine.RunFrames(15);
    EXPECT_NEAR(v.value, 0, 1e-3f);
    engine.RunFrames(15);
    EXPECT_NEAR(v.value, 0.5f, 1e-3f); // on its way back
    engine.RunFrames(15);
    EXPECT_NEAR(v.value, 1, 1e-3f);
    engine.RunFrames(600);
    EXPECT_NEAR(v.value, 1, 1e-3f);
    // The run has lasted 60 + 600 = 660 frames, or 11 s, which makes 22 loops of 0.5 s. The even
    // number is why the value is back at 1.
    EXPECT_EQ(events.Count("step"), 22);
    EXPECT_EQ(events.Count("complete"), 0);
    EXPECT_TRUE(tween->IsPlaying());
    EXPECT_TRUE(std::isinf(tween->Duration()));
    tween->Complete(); // no end to jump to
    EXPECT_TRUE(tween->IsPlaying());
}

TEST_F(ValueTweenTest, FiniteLoopsOfEachKindEndWhereTheyShould) {
    // One loop setting and the value on which a tween from 0 to 2 must rest once its loops are
    // used up.
    struct Case {
        LoopType type;
        int loops;
        float end;
    };
    // An even number of yoyo loops ends back at the start and an odd number at the end value.
    // Incremental adds the distance once per loop, so three loops give 3 * 2 = 6.
    const Case cases[] = {
        {LoopType::Restart, 3, 2},
        {LoopType::Yoyo, 2, 0},
        {LoopType::Yoyo, 3, 2},
        {LoopType::Incremental, 3, 6},
    };
    for (const Case& c : cases) {
        // Loop type and count packed into one number, to tell the cases apart in a failure
        // message.
        SCOPED_TRACE(static_cast<int>(c.type) * 10 + c.loops);
        Value v;
        Events events;
        auto tween = v.To(2, 0.25f)->SetLoops(c.loops, c.type)->OnStepComplete(events.Add("step"));
        // A loop of 0.25 s takes 15 frames; the two spare frames also show that the value stays
        // put after the end.
        engine.RunFrames(15 * c.loops + 2);
        EXPECT_EQ(v.value, c.end);
        EXPECT_EQ(events.Count("step"), c.loops);
        EXPECT_FALSE(tween->IsActive());
    }
}

// A step much longer than the tween: the overshoot carries into the following loops.
TEST(ValueTweenLargeStepTest, LongFramesLandOnEndValuesAndCarryOvershootIntoLoops) {
    auto engine = EngineWithStep(1.0);
    Value once;
    Events events;
    once.To(10, 0.5f)->OnComplete(events.Add("complete"));
    Value restart;
    // Three loops of 0.4 s last 1.2 s, so the first step of 1 s stops inside the third loop and
    // the second step only has 0.2 s left to use.
    restart.To(1, 0.4f)->SetLoops(3, LoopType::Restart)->OnStepComplete(events.Add("restart step"));
    engine->Step();
    EXPECT_EQ(once.value, 10.0f);
    EXPECT_EQ(events.Count("complete"), 1);
    EXPECT_NEAR(restart.value, 0.5f, 1e-5f); // 1.0 s = two loops and half of the third
    EXPECT_EQ(events.Count("restart step"), 2);
    engine->Step();
    EXPECT_EQ(restart.value, 1.0f);
    EXPECT_EQ(events.Count("restart step"), 3);

    // Created before the yoyo tween, because new tweens go to the manager of the engine made last.
    auto yoyoEngine = EngineWithStep(0.3125); // 1.25 loops of 0.25 s per frame
    Value yoyo;
    yoyo.To(1, 0.25f)->SetLoops(-1, LoopType::Yoyo);
    // Each frame adds 1.25 loops, giving positions 1.25, 2.5, 3.75, 5 and 6.25. Counting from loop
    // 0, odd loops run backwards: 1.25 is a quarter of the way back, so 0.75, and 5 is the very
    // start of a backward loop, so 1.
    const float expected[] = {0.75f, 0.5f, 0.25f, 1.0f, 0.25f};
    for (float e : expected) {
        yoyoEngine->Step();
        EXPECT_NEAR(yoyo.value, e, 1e-5f);
    }
}

TEST_F(ValueTweenTest, TimeScaleZeroFreezesScaledTweensOnly) {
    Value scaled, unscaled;
    scaled.To(1, 0.5f);
    unscaled.To(1, 0.5f)->SetIgnoreTimeScale();
    Time::SetTimeScale(0);
    engine.RunFrames(15);
    EXPECT_EQ(scaled.value, 0.0f);
    EXPECT_NEAR(unscaled.value, 0.5f, 1e-3f);
    Time::SetTimeScale(2);
    engine.RunFrames(8);
    // A tween of 0.5 s spans 30 frames. The scaled one stood still for 15 frames and then gained 8
    // * 2 = 16; the unscaled one gained 15 + 8 = 23, untouched by either scale.
    EXPECT_NEAR(scaled.value, 16.0f / 30, 1e-3f);
    EXPECT_NEAR(unscaled.value, 23.0f / 30, 1e-3f);
}

TEST_F(ValueTweenTest, PausePlayRestartAndKeptTweens) {
    Value v;
    Events events;
    // With auto-kill off the tween stays with the manager after completing, which is what makes
    // the later Restart possible.
    auto tween = v.To(1, 0.5f)->SetAutoKill(false)->OnStart(events.Add("start"))->OnComplete(events.Add("complete"));
    engine.RunFrames(15);
    tween->Pause();
    EXPECT_FALSE(tween->IsPlaying());
    // Paused for as long as the whole tween lasts, so time leaking in would carry it to its end.
    engine.RunFrames(30);
    EXPECT_NEAR(v.value, 0.5f, 1e-3f);
    tween->Play();
    engine.RunFrames(15);
    EXPECT_EQ(v.value, 1.0f);
    EXPECT_TRUE(tween->IsComplete());
    EXPECT_TRUE(tween->IsActive()); // kept: auto-kill is off
    EXPECT_FALSE(tween->IsPlaying());

    tween->Restart();
    EXPECT_EQ(v.value, 0.0f); // start value shown at once
    EXPECT_TRUE(tween->IsPlaying());
    engine.RunFrames(30);
    EXPECT_EQ(v.value, 1.0f);
    // The start event belongs to the tween's first start and is not repeated by Restart, whereas
    // completion is reported for each run.
    EXPECT_EQ(events.Count("start"), 1);
    EXPECT_EQ(events.Count("complete"), 2);
}

TEST_F(ValueTweenTest, CompleteAndKill) {
    Value completed, killed, killedComplete, early;
    Events events;
    auto a = completed.To(1, 1)->OnComplete(events.Add("a complete"))->OnKill(events.Add("a kill"));
    auto b = killed.To(1, 1)->OnComplete(events.Add("b complete"))->OnKill(events.Add("b kill"));
    auto c = killedComplete.To(1, 1)->OnComplete(events.Add("c complete"))->OnKill(events.Add("c kill"));
    auto d = early.To(1, 1)->SetDelay(2)->OnStart(events.Add("d start"));
    // Completing skips the remaining delay and the start event still fires, which is why "d start"
    // comes first in the list below.
    d->Complete(); // never stepped and still in its delay
    EXPECT_EQ(early.value, 1.0f);
    engine.RunFrames(6);
    a->Complete();
    // The second Complete and the second Kill act on tweens that are already finished and must add
    // no further events.
    a->Complete();
    b->Kill();
    b->Kill();
    // Kill(true) completes first and then kills, while the plain Kill on b leaves the value where
    // six frames brought it: 6 / 60 = 0.1.
    c->Kill(true);
    EXPECT_EQ(completed.value, 1.0f);
    EXPECT_NEAR(killed.value, 0.1f, 1e-4f);
    EXPECT_EQ(killedComplete.value, 1.0f);
    EXPECT_EQ(events.names,
              (std::vector<std::string>{"d start", "a complete", "a kill", "b kill", "c complete", "c kill"}));
    engine.RunFrames(60);
    EXPECT_NEAR(killed.value, 0.1f, 1e-4f);
    EXPECT_EQ(events.names.size(), 6u);
    EXPECT_EQ(TweenManager::Get().ActiveCount(), 0u);
}

TEST_F(ValueTweenTest, CallbacksFireInOrderAndCompletionOnlyOnce) {
    Value v;
    Events events;
    v.To(1, 0.05f)
        ->SetLoops(2)
        ->OnStart(events.Add("start"))
        ->OnUpdate(events.Add("update"))
        ->OnStepComplete(events.Add("step"))
        ->OnComplete(events.Add("complete"))
        ->OnKill(events.Add("kill"));
    engine.RunFrames(10);
    // Each loop of 0.05 s is three frames, so six updates are expected in all. In the third frame
    // the loop end is crossed on the way, so its step comes before that frame's update; in the
    // last frame the update comes first, followed by step, complete and kill.
    EXPECT_EQ(events.names, (std::vector<std::string>{"start", "update", "update", "step", "update", "update", "update",
                                                      "update", "step", "complete", "kill"}));
}

TEST_F(ValueTweenTest, CallbacksMayKillCompleteOrRestartTheirOwnTweenAndStartNewOnes) {
    // Killed from its own update: the setter is not called again.
    Value selfKilled;
    TweenerPtr killer = selfKilled.To(1, 1);
    killer->OnUpdate([&] {
        // The value rises by 1/60 per frame. It is 0.1 in the sixth frame and about 0.117 in the
        // seventh, so the kill comes in the seventh.
        if (selfKilled.value > 0.11f) killer->Kill();
    });
    // Completed from its own update: completion fires once.
    Value selfCompleted;
    Events events;
    TweenerPtr completer = selfCompleted.To(1, 1)->SetAutoKill(false)->OnComplete(events.Add("complete"));
    completer->OnUpdate([&] { completer->Complete(); });
    // Chained from completion: the next tween starts in the following frame.
    Value chained;
    // The second tween reads its start value through the getter on its first step, so it goes from
    // the 1 just reached back to 0.
    chained.To(1, 0.1f)->OnComplete([&] { chained.To(0, 0.1f)->OnComplete(events.Add("chain done")); });
    // A step callback that restarts its own tween keeps it going.
    Value restarted;
    int restarts = 0;
    TweenerPtr restarter = restarted.To(1, 0.1f)->SetAutoKill(false);
    restarter->OnComplete([&] {
        // The counter counts completions: the first two restart the tween and the third lets it
        // rest, so it ends at 3.
        if (++restarts < 3) restarter->Restart();
    });

    engine.RunFrames(6);
    EXPECT_EQ(chained.value, 1.0f); // frame 6 completed it; the new tween was created in that frame
    EXPECT_EQ(selfCompleted.value, 1.0f);
    EXPECT_EQ(events.Count("complete"), 1);
    engine.RunFrames(1);
    // One of the six frames of the way back has passed, so the chained tween lost no frame and
    // gained none.
    EXPECT_NEAR(chained.value, 1 - 1.0f / 6, 1e-4f);
    engine.RunFrames(1);
    EXPECT_NEAR(selfKilled.value, 7.0f / 60, 1e-4f);
    const int sets = selfKilled.sets;
    engine.RunFrames(40);
    EXPECT_EQ(selfKilled.sets, sets);
    EXPECT_EQ(events.Count("complete"), 1);
    EXPECT_EQ(events.Count("chain done"), 1);
    EXPECT_EQ(chained.value, 0.0f);
    EXPECT_EQ(restarts, 3);
    EXPECT_TRUE(restarter->IsComplete());
}

TEST_F(ValueTweenTest, TweenHoldingItsOwnHandleInACallbackIsReleased) {
    // A callback that captures its tween forms a cycle; the manager breaks it (LeakSanitizer checks).
    Value v;
    TweenerPtr tween = v.To(1, 0.1f);
    // The handle is captured by value, so the tween owns a callback that in turn owns the tween.
    tween->OnComplete([tween] {});
    TweenerPtr forever = v.To(1, 0.1f)->SetLoops(-1);
    forever->OnUpdate([forever] {});
    // The local handles are dropped, leaving the captured copies. The first tween completes within
    // the ten frames, while the endless one is still running when the test ends, so the cycle must
    // be broken in both situations.
    tween.reset();
    forever.reset();
    engine.RunFrames(10);
}

TEST_F(ValueTweenTest, MissingGetterOrSetterIsReportedAndDoesNothing) {
    LogCapture log;
    Log::SetQuiet(true);
    auto tween = Tween::To<float>(
        nullptr, [](float) {}, 1, 1);
    Log::SetQuiet(false);
    EXPECT_TRUE(log.ContainsError("Tween::To: missing getter or setter"));
    EXPECT_FALSE(tween->IsActive());
    // The call returned a handle and not null, so chained settings and even Restart can be used on
    // it, but none of them may bring the tween to life.
    tween->SetEase(Ease::InBack)->SetLoops(2)->Restart(); // still safe to use
    engine.RunFrames(5);
    EXPECT_EQ(TweenManager::Get().ActiveCount(), 0u);
}

TEST_F(ValueTweenTest, EachEngineHasItsOwnManager) {
    Value outer;
    outer.To(1, 1);
    {
        Engine inner(std::make_unique<FixedStepClock>(0.5));
        Value v;
        v.To(1, 1);
        // One and not two: the inner engine's manager is now the current one, and the outer tween
        // is not in it.
        EXPECT_EQ(TweenManager::Get().ActiveCount(), 1u);
        inner.Step();
        EXPECT_NEAR(v.value, 0.5f, 1e-5f);
    }
    // With the inner engine gone, the outer manager is current again and still holds its tween.
    EXPECT_EQ(TweenManager::Get().ActiveCount(), 1u);
    engine.RunFrames(30);
    // Exactly 30 frames of progress: the 0.5 s stepped by the inner engine did not reach the outer
    // tween.
    EXPECT_NEAR(outer.value, 0.5f, 1e-3f);
    for (int i = 0; i < 3; ++i) { // engines made one after another, possibly at the same address
        Engine again(std::make_unique<FixedStepClock>(0.25));
        // Each pass leaves an unfinished tween behind, so a count of zero shows that the next
        // engine did not pick up the manager of the one before.
        EXPECT_EQ(TweenManager::Get().ActiveCount(), 0u);
        Value v;
        v.To(1, 1)->SetEase(Ease::Linear);
        again.RunFrames(2);
        EXPECT_NEAR(v.value, 0.5f, 1e-5f);
    }
}
