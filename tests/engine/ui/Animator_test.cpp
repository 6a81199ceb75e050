// Animator: triggers enter named states whose tweens start where the object is; enable shows the default state;
// scale states survive cloning and level files.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/io/EngineComponents.h"
#include "engine/io/Prefab.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Animator.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {
// Sets up a button with two scale states, 1 for Normal and 0.5 for Pressed, each reached by a
// linear tween of 0.2 s, or 12 frames.
class AnimatorTest : public EngineTest {
protected:
    AnimatorTest() {
        object = SceneObject::Create("Button");
        animator = object->AddComponent<Animator>();
        animator->AddScaleState("Normal", 1.0f, 0.2f, Ease::Linear);
        animator->AddScaleState("Pressed", 0.5f, 0.2f, Ease::Linear);
        // Gives the animator a frame to start and enter its default state, so the tests begin from
        // Normal at scale 1.
        engine.Step();
    }
    // The time scale is set through a static call, so it is put back for whichever test runs next.
    ~AnimatorTest() override { Time::SetTimeScale(1); }
    float Scale() const { return object->transform().localScale.x; }
    // Adding 0.5 rounds to the nearest frame; a plain cast could lose one when the product falls
    // just below a whole number.
    void RunSeconds(float pSeconds) { engine.RunFrames(static_cast<int>(pSeconds * 60 + 0.5f)); }

    SceneObject* object;
    Animator* animator;
};
} // namespace

TEST_F(AnimatorTest, TriggerPlaysTheStateFromWhereTheObjectIs) {
    EXPECT_EQ(animator->CurrentState(), "Normal"); // the default state, entered when it started
    animator->SetTrigger("Pressed");
    EXPECT_EQ(animator->CurrentState(), "Pressed");
    RunSeconds(0.1f);
    EXPECT_NEAR(Scale(), 0.75f, 0.02f);
    EXPECT_TRUE(animator->IsInTransition());

    // Halfway back: the new tween starts at the current scale, not at either end.
    animator->SetTrigger("Normal");
    engine.Step();
    // The way back covers the remaining 0.25 in 12 frames, so one step adds 0.25 / 12. Starting
    // from either end would show as a jump.
    EXPECT_NEAR(Scale(), 0.75f + 0.25f / 12, 0.02f);
    RunSeconds(0.3f);
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
    EXPECT_FALSE(animator->IsInTransition());
}

TEST_F(AnimatorTest, UnknownTriggerIsLoggedAndChangesNothing) {
    LogCapture log;
    animator->SetTrigger("Pressed");
    animator->SetTrigger("Hover");
    EXPECT_TRUE(log.Contains("Animator on Button has no state Hover"));
    EXPECT_EQ(animator->CurrentState(), "Pressed");
    // Long enough for the 0.2 s tween to finish, which shows that the unknown trigger did not
    // interrupt the move to Pressed.
    RunSeconds(0.3f);
    EXPECT_FLOAT_EQ(Scale(), 0.5f);
}

TEST_F(AnimatorTest, SwitchedOffHalfwayComesBackInTheDefaultPose) {
    animator->SetTrigger("Pressed");
    RunSeconds(0.1f);
    object->SetActive(false);
    animator->SetTrigger("Pressed"); // ignored while inactive
    RunSeconds(0.3f);
    EXPECT_NEAR(Scale(), 0.75f, 0.02f) << "the running tween stops with the object";
    object->SetActive(true);
    // No frame has run since the object was switched on: the default state and its final scale are
    // applied at once, without a tween.
    EXPECT_EQ(animator->CurrentState(), "Normal");
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
    // If the interrupted Pressed tween were still alive, it would pull the scale down to 0.5
    // during this time.
    RunSeconds(0.3f);
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
}

TEST_F(AnimatorTest, UnscaledAnimatorKeepsPlayingWhileTimeIsPaused) {
    Time::SetTimeScale(0);
    animator->SetTrigger("Pressed");
    RunSeconds(0.3f);
    EXPECT_FLOAT_EQ(Scale(), 1.0f) << "scaled by default";

    animator->SetUpdatesUnscaled(true);
    // Triggered again although Pressed is already the current state, so that a new tween is made
    // with the unscaled setting.
    animator->SetTrigger("Pressed");
    RunSeconds(0.3f);
    EXPECT_FLOAT_EQ(Scale(), 0.5f);
}

TEST_F(AnimatorTest, CodeStatesRunTheirActionOnTheObject) {
    animator->AddState("Raised", [](SceneObject& pObject) {
        // The cast gives the lambda the general Tween pointer type; the animator uses the returned
        // tween to know whether a transition is running.
        return std::static_pointer_cast<Tween>(TweenLocalMoveY(&pObject, 40, 0.1f));
    });
    // A state may return an empty pointer. It still becomes the current state, but there is
    // nothing to wait for.
    animator->AddState("Still", [](SceneObject&) { return TweenPtr(); });
    animator->SetTrigger("Raised");
    RunSeconds(0.2f);
    EXPECT_FLOAT_EQ(object->transform().localPosition.y, 40);
    animator->SetTrigger("Still");
    EXPECT_EQ(animator->CurrentState(), "Still");
    EXPECT_FALSE(animator->IsInTransition());
}

TEST_F(AnimatorTest, ClonesAndLevelFilesKeepTheScaleStatesNotTheRunningTween) {
    // Default and current state are made to differ, so the checks can tell whether a copy took
    // over the running state or entered its own default.
    animator->SetDefaultState("Pressed");
    animator->SetTrigger("Normal");
    SceneObject* copy = SceneObject::Instantiate(*object);
    auto* copied = copy->GetComponent<Animator>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->CurrentState(), "Pressed"); // entered its own default state at once
    EXPECT_FLOAT_EQ(copy->transform().localScale.x, 0.5f);
    EXPECT_FALSE(copied->IsInTransition());

    RegisterEngineComponents();
    nlohmann::json written = Prefab::Write(*object);
    SceneObject* loaded = Prefab::Instantiate(written, nullptr, "animator");
    ASSERT_NE(loaded, nullptr);
    auto* read = loaded->GetComponent<Animator>();
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->HasState("Normal"));
    EXPECT_TRUE(read->HasState("Pressed"));
    EXPECT_EQ(read->DefaultState(), "Pressed");
    // Writing the loaded object again must give the same component data, so a round trip neither
    // loses nor changes a state.
    EXPECT_EQ(Prefab::Write(*loaded)["components"], written["components"]);
    // The original still stood at scale 1 when it was written, so 0.5 comes from entering the
    // default state and not from the saved transform.
    EXPECT_FLOAT_EQ(loaded->transform().localScale.x, 0.5f) << "shows its default state";
    // Plays a state that was read from the file, to show that its scale and duration work and not
    // merely its name.
    read->SetTrigger("Normal");
    RunSeconds(0.3f);
    EXPECT_FLOAT_EQ(loaded->transform().localScale.x, 1.0f);
}
