// Tweens and their targets: kill by target, and targets destroyed while they are being animated.
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// A component with a single float, so that the tests can animate something whose tween target is a
// component and not the SceneObject that owns it.
class Fader final : public Component {
    QB_COMPONENT(Fader, "Fader")
public:
    float alpha = 1;
};

// Tweens the object's local x; the setter writes through the raw pointer and records calls after death.
struct Probe {
    // A plain pointer that keeps nothing alive. The object goes away while its tweens still hold a
    // copy of the pointer, which is the situation the tests need.
    SceneObject* object;
    // Set by hand next to each Destroy call. From then on a setter call or an update callback
    // counts as a failure, even if the object's memory has not been freed yet.
    bool dead = false;
    int setsAfterDeath = 0;
    int callbacks = 0;

    // Completion and kill raise callbacks at any time, updates only after death, so callbacks == 0
    // means the tween was dropped without reporting an end of either kind. The lambdas capture
    // this, so the Probe must stay in place for as long as its tweens can run. Passing o as the
    // last argument is what ties the tween to the object's lifetime.
    TweenerPtr Move(float pEnd, float pDuration) {
        SceneObject* o = object;
        return Tween::To<float>([o] { return o->transform().localPosition.x; },
                                [this, o](float x) {
                                    if (dead) ++setsAfterDeath;
                                    o->transform().localPosition.x = x;
                                },
                                pEnd, pDuration, o)
            ->OnComplete([this] { ++callbacks; })
            ->OnKill([this] { ++callbacks; })
            ->OnUpdate([this] {
                if (dead) ++callbacks;
            });
    }
};

} // namespace

using TweenTargetTest = EngineTest;

// Five things could be confused here: two tweens on a, one on b and one on a component of a. Only
// the two whose target is a itself may be counted and stopped.
TEST_F(TweenTargetTest, KillTweensOfStopsOnlyThatTargetsRootTweens) {
    auto* a = SceneObject::Create("a");
    auto* b = SceneObject::Create("b");
    int killedA = 0;
    TweenLocalMove(a, {10, 0, 0}, 1)->OnKill([&] { ++killedA; });
    TweenScale(a, 2, 1)->OnKill([&] { ++killedA; });
    auto other = TweenLocalMove(b, {10, 0, 0}, 1);
    auto* fader = a->AddComponent<Fader>();
    // The target is the fader, not a, although a owns it, so killing by a has to leave this tween
    // running.
    Tween::To<float>([fader] { return fader->alpha; }, [fader](float v) { fader->alpha = v; }, 0, 1, fader);
    engine.RunFrames(6);
    EXPECT_TRUE(Tween::IsTweening(a));
    EXPECT_EQ(Tween::KillTweensOf(a), 2);
    EXPECT_EQ(killedA, 2);
    EXPECT_FALSE(Tween::IsTweening(a));
    EXPECT_TRUE(Tween::IsTweening(fader)); // a component is a target of its own
    EXPECT_EQ(Tween::KillTweensOf(a), 0);
    // A snapshot taken right after the kill; the six frames that follow must not move the object
    // away from it.
    const Vec3 stopped = a->transform().localPosition;
    engine.RunFrames(6);
    EXPECT_EQ(a->transform().localPosition, stopped);
    EXPECT_TRUE(other->IsPlaying());
    EXPECT_EQ(Tween::KillTweensOf(nullptr), 0);
}

TEST_F(TweenTargetTest, KillTweensOfWithCompleteLeavesEndValues) {
    auto* a = SceneObject::Create("a");
    int completed = 0;
    TweenLocalMove(a, {10, 0, 0}, 1)->OnComplete([&] { ++completed; });
    // With a delay of 5 s this tween is still waiting after three frames, yet killing with
    // completion must put the scale at 3 all the same.
    TweenScale(a, 3, 1)->SetDelay(5);
    auto forever = TweenRotateZ(a, 90, 1)->SetLoops(-1, LoopType::Yoyo);
    engine.RunFrames(3);
    // The count covers the running move, the delayed scale and the endless rotation, so a tween
    // that cannot complete is still counted as killed.
    EXPECT_EQ(Tween::KillTweensOf(a, true), 3);
    EXPECT_EQ(a->transform().localPosition, (Vec3{10, 0, 0}));
    EXPECT_EQ(a->transform().localScale, (Vec3{3, 3, 3}));
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(forever->IsActive()); // cannot complete, but is killed
}

TEST_F(TweenTargetTest, StartingAnotherTweenOnTheSameTargetFromACompletionIsNotKilledByIt) {
    auto* a = SceneObject::Create("a");
    TweenerPtr next;
    // The completion runs inside KillTweensOf and adds a tween on the same target while that call
    // is still at work. The result of 1 shows that the newcomer is neither counted nor killed.
    TweenLocalMoveX(a, 5, 1)->OnComplete([&] { next = TweenLocalMoveX(a, 0, 1); });
    EXPECT_EQ(Tween::KillTweensOf(a, true), 1);
    ASSERT_TRUE(next);
    EXPECT_TRUE(next->IsActive());
}

TEST_F(TweenTargetTest, DestroyedTargetIsDroppedWithoutSetterCallsOrCallbacks) {
    auto* object = SceneObject::Create("moving");
    Probe probe{object};
    auto tween = probe.Move(10, 1);
    auto paused = probe.Move(10, 1);
    // A paused tween does not advance, so it must be dropped because its target died and not as a
    // result of being stepped.
    paused->Pause();
    engine.RunFrames(10);
    SceneObject::Destroy(object); // freed at the end of this frame
    // Set before the next frame runs. The object is freed only at the end of that frame, so the
    // tween has to stop writing as soon as Destroy has been called, not when the memory goes.
    probe.dead = true;
    engine.RunFrames(10);
    EXPECT_EQ(probe.setsAfterDeath, 0);
    EXPECT_EQ(probe.callbacks, 0);
    EXPECT_FALSE(tween->IsActive());
    EXPECT_FALSE(paused->IsActive());
    EXPECT_EQ(TweenManager::Get().ActiveCount(), 0u);
    // Handles outlive their targets safely.
    tween->Complete();
    // Restart and Kill(true) would normally write a start or end value. On a dropped tween they
    // must write nothing, which the last check confirms.
    tween->Restart();
    tween->Kill(true);
    EXPECT_EQ(probe.setsAfterDeath, 0);
}

TEST_F(TweenTargetTest, TargetDestroyedEarlierInTheSameFrameIsNotTouched) {
    auto* object = SceneObject::Create("moving");
    Probe probe{object};
    float clock = 0;
    // Stepped before the probe's tween in the same frame, and destroys the target there.
    Tween::To<float>([&] { return clock; }, [&](float v) { clock = v; }, 1, 0.1f)->OnComplete([&] {
        SceneObject::Destroy(object);
        // Set within the callback, so a write by the probe's tween later in this very frame is
        // already counted. The clock tween lasts 0.1 s and so ends in the sixth frame.
        probe.dead = true;
    });
    // Created after the clock tween so that it is stepped after it; the other order would not
    // exercise a target that died earlier in the frame.
    auto tween = probe.Move(10, 1);
    engine.RunFrames(10);
    EXPECT_TRUE(probe.dead);
    EXPECT_EQ(probe.setsAfterDeath, 0);
    EXPECT_EQ(probe.callbacks, 0);
    EXPECT_FALSE(tween->IsActive());
}

TEST(TweenTargetLongFrameTest, TargetDestroyedByItsOwnLoopCallbackStopsTheRestOfTheStep) {
    // One step of 1 s covers all four loops of 0.25 s. The first loop end destroys the target, so
    // the three remaining loops and the final value must be abandoned in the middle of the step.
    Engine engine(std::make_unique<FixedStepClock>(1.0));
    auto* object = SceneObject::Create("moving");
    Probe probe{object};
    auto tween = probe.Move(10, 0.25f)->SetLoops(4);
    tween->OnStepComplete([&] {
        SceneObject::Destroy(object);
        probe.dead = true;
    });
    engine.Step(); // crosses every loop end in one step
    EXPECT_TRUE(probe.dead);
    EXPECT_EQ(probe.setsAfterDeath, 0);
    EXPECT_FALSE(tween->IsActive());
}

// The joined tweens start together, one lasting 0.5 s and the other 1 s. The first loses its
// target after ten frames, and the sequence must still carry the survivor to 10 and complete once,
// without reporting a completion or kill for the lost child.
TEST_F(TweenTargetTest, DestroyedTargetInsideASequenceIsSkippedAndTheSequenceGoesOn) {
    auto* object = SceneObject::Create("moving");
    auto* survivor = SceneObject::Create("survivor");
    Probe probe{object};
    int completed = 0;
    auto sequence = Tween::NewSequence()
                        ->Append(probe.Move(10, 0.5f))
                        ->Join(TweenLocalMoveX(survivor, 10, 1)->SetEase(Ease::Linear))
                        ->OnComplete([&] { ++completed; });
    engine.RunFrames(10);
    SceneObject::Destroy(object);
    probe.dead = true;
    // Together with the ten frames before, this is 70 frames, past the 60 that the 1 s sequence
    // needs.
    engine.RunFrames(60);
    EXPECT_EQ(probe.setsAfterDeath, 0);
    EXPECT_EQ(probe.callbacks, 0);
    EXPECT_EQ(survivor->transform().localPosition.x, 10.0f);
    EXPECT_EQ(completed, 1);
}

// The target is the component, but Destroy is called on its owner, so the death of the owner has
// to reach tweens aimed at its components. The loops are endless, so the tween cannot have become
// inactive by completing.
TEST_F(TweenTargetTest, ComponentTargetIsDroppedWhenItsObjectIsDestroyed) {
    auto* object = SceneObject::Create("image");
    auto* fader = object->AddComponent<Fader>();
    int setsAfterDeath = 0;
    bool dead = false;
    auto tween = Tween::To<float>([fader] { return fader->alpha; },
                                  [&, fader](float v) {
                                      if (dead) ++setsAfterDeath;
                                      fader->alpha = v;
                                  },
                                  0, 0.5f, fader)
                     ->SetLoops(-1, LoopType::Yoyo);
    engine.RunFrames(5);
    SceneObject::Destroy(object);
    dead = true;
    engine.RunFrames(5);
    EXPECT_EQ(setsAfterDeath, 0);
    EXPECT_FALSE(tween->IsActive());
}
