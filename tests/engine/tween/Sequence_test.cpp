// Sequences: timeline layout (append, join, insert, intervals, callbacks), loops, restart and control.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Records "name@frame" for each event, frames counted by the engine.
struct Timeline {
    std::vector<std::string> events;
    // The frame number is read when the event fires, not when Mark is called. The callback copies
    // the name but keeps a pointer to this Timeline, which must outlive any tween that can still
    // call it.
    TweenCallback Mark(std::string pName) {
        return [this, pName] { events.push_back(pName + "@" + std::to_string(Time::FrameCount())); };
    }
    // Leaves the frame number out, for tests where only the order of events counts.
    TweenCallback Name(std::string pName) {
        return [this, pName] { events.push_back(pName); };
    }
};

// Both lambdas hold pValue by reference, so the float must outlive the tween. The linear ease
// makes the value proportional to elapsed time, which the half-way checks rely on; a later SetEase
// on the result replaces it.
TweenerPtr Linear(float& pValue, float pEnd, float pDuration) {
    return Tween::To<float>([&pValue] { return pValue; }, [&pValue](float v) { pValue = v; }, pEnd, pDuration)
        ->SetEase(Ease::Linear);
}

} // namespace

using SequenceTest = EngineTest;

TEST_F(SequenceTest, AppendJoinInsertIntervalsAndCallbacksLandAtTheirTimes) {
    Timeline t;
    float a = 0, b = 0, c = 0, d = 0;
    auto sequence = Tween::NewSequence()
                        ->Append(Linear(a, 1, 0.5f)->OnStart(t.Mark("a start"))->OnComplete(t.Mark("a end")))
                        ->Join(Linear(b, 1, 0.25f)->OnStart(t.Mark("b start"))->OnComplete(t.Mark("b end")))
                        ->AppendInterval(0.25f)
                        ->AppendCallback(t.Mark("callback"))
                        ->Append(Linear(c, 1, 0.5f)->OnStart(t.Mark("c start"))->OnComplete(t.Mark("c end")))
                        ->Insert(0.25f, Linear(d, 1, 0.25f)->OnStart(t.Mark("d start")))
                        ->PrependInterval(0.5f)
                        ->OnStart(t.Mark("sequence start"))
                        ->OnComplete(t.Mark("sequence end"));
    // Before the prepend, a runs 0 to 0.5, b 0 to 0.25, d 0.25 to 0.5, the callback sits at 0.75
    // and c runs 0.75 to 1.25. PrependInterval moves all of them by 0.5, which gives 1.75.
    EXPECT_FLOAT_EQ(sequence->Duration(), 1.75f);
    engine.RunFrames(45); // 0.75 s: a half way, b half way, d not yet
    EXPECT_NEAR(a, 0.5f, 1e-3f);
    // After the shift b runs from 0.5 to 0.75 s, so it has just reached its end at this frame.
    EXPECT_EQ(b, 1.0f);
    EXPECT_NEAR(d, 0.0f, 1e-3f); // just starting
    engine.RunFrames(60);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(c, 1.0f);
    EXPECT_EQ(d, 1.0f);
    // Sixty frames make a second, so a time of 0.75 s is frame 45 and 1.75 s is frame 105. Events
    // that share a frame are ordered too: b ends before d starts, and the callback comes before c,
    // which was appended after it.
    EXPECT_EQ(t.events,
              (std::vector<std::string>{"sequence start@1", "a start@30", "b start@30", "b end@45", "d start@45",
                                        "a end@60", "callback@75", "c start@75", "c end@105", "sequence end@105"}));
    EXPECT_FALSE(sequence->IsActive());
}

TEST(SequenceLongFrameTest, OneLongStepFiresEverythingInTimelineOrder) {
    // This test needs its own clock, so it builds an engine without the fixture. A single step of
    // 10 s is longer than the whole 1 s timeline.
    Engine engine(std::make_unique<FixedStepClock>(10.0));
    Timeline t;
    float a = 0, b = 0;
    Tween::NewSequence()
        ->AppendCallback(t.Name("first"))
        ->Append(Linear(a, 1, 0.5f)->OnStart(t.Name("a start"))->OnComplete(t.Name("a end")))
        ->AppendCallback(t.Name("middle"))
        ->Append(Linear(b, 1, 0.5f)->OnStart(t.Name("b start"))->OnComplete(t.Name("b end")))
        ->InsertCallback(0.75f, t.Name("inside b"))
        ->OnComplete(t.Name("done"));
    engine.Step();
    // "inside b" was added last but sits at 0.75 s, between the start of b at 0.5 and its end at
    // 1.0. Events follow their time on the timeline, even when one step passes them all.
    EXPECT_EQ(t.events, (std::vector<std::string>{"first", "a start", "a end", "middle", "b start", "inside b", "b end",
                                                  "done"}));
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 1.0f);
}

TEST_F(SequenceTest, PrependPutsATweenFirstAndJoinFollowsTheLastAddedTween) {
    float a = 0, b = 0, c = 0;
    auto sequence = Tween::NewSequence()
                        ->Append(Linear(a, 1, 0.25f))
                        ->Prepend(Linear(b, 1, 0.5f))
                        ->Join(Linear(c, 1, 0.25f)); // with b, at the start
    // Prepending b pushes a back to start at 0.5 s, so the total is 0.5 + 0.25. The join goes by
    // the last tween added, which is b, so c starts at 0 and is done by frame 15 while a has not
    // begun.
    EXPECT_FLOAT_EQ(sequence->Duration(), 0.75f);
    engine.RunFrames(15);
    EXPECT_NEAR(b, 0.5f, 1e-3f);
    EXPECT_EQ(c, 1.0f);
    EXPECT_EQ(a, 0.0f);
    engine.RunFrames(30);
    EXPECT_EQ(a, 1.0f);
}

TEST_F(SequenceTest, TweensReadTheirStartValuesWhenTheSequenceReachesThem) {
    auto* card = SceneObject::Create("card");
    Tween::NewSequence()
        ->Append(TweenScale(card, 0.2f, 0.5f)->SetEase(Ease::Linear))
        ->Append(TweenScale(card, 0.0f, 0.5f)->SetEase(Ease::Linear));
    // At 0.75 s the second tween is half way. Had it read its start value while the sequence was
    // being built, the scale would be 0.5 here.
    engine.RunFrames(45);
    EXPECT_NEAR(card->transform().localScale.x, 0.1f, 1e-3f); // half way from 0.2, not from 1
    engine.RunFrames(15);
    EXPECT_EQ(card->transform().localScale, Vec3::Zero());
}

TEST_F(SequenceTest, YoyoForeverPlaysBackwardsAndReturnsToTheStart) {
    float a = 0, b = 0;
    int steps = 0;
    auto sequence = Tween::NewSequence()
                        ->Append(Linear(a, 1, 0.5f))
                        ->Append(Linear(b, 2, 0.5f))
                        ->SetLoops(-1, LoopType::Yoyo)
                        ->OnStepComplete([&] { ++steps; });
    engine.RunFrames(60);
    EXPECT_NEAR(a, 1, 1e-3f);
    EXPECT_NEAR(b, 2, 1e-3f);
    // The second pass runs backwards, so b is undone first: a quarter of a second takes it from 2
    // to 1 while a stays at 1.
    engine.RunFrames(15);
    EXPECT_NEAR(a, 1, 1e-3f);
    EXPECT_NEAR(b, 1, 1e-3f);
    engine.RunFrames(30);
    EXPECT_NEAR(a, 0.5f, 1e-3f);
    EXPECT_EQ(b, 0.0f);
    // The total is now 60 + 15 + 30 + 15 + 240 = 360 frames, or six passes of one second. An even
    // number of yoyo passes ends back at the start.
    engine.RunFrames(15 + 240);
    EXPECT_NEAR(a, 0, 1e-3f);
    EXPECT_EQ(steps, 6);
    EXPECT_TRUE(sequence->IsPlaying());
}

TEST_F(SequenceTest, RestartLoopsReplayFromTheFirstStartValuesAndRefireNestedCallbacks) {
    auto* object = SceneObject::Create("pulse");
    Timeline t;
    auto sequence = Tween::NewSequence()
                        ->Append(TweenLocalMoveX(object, 4, 0.25f)->SetEase(Ease::Linear)->OnComplete(t.Name("out")))
                        ->Append(TweenLocalMoveX(object, 2, 0.25f)->SetEase(Ease::Linear))
                        ->AppendCallback(t.Name("callback"))
                        ->SetLoops(3, LoopType::Restart)
                        ->OnComplete(t.Name("done"));
    engine.RunFrames(38); // 8 frames into the second pass: from 0 again, not from 2
    // One pass takes 30 frames, so frame 38 is 8 of 15 frames into the first move, at about 2.13.
    // Starting from the 2 left by the previous pass would give about 3.07.
    EXPECT_NEAR(object->transform().localPosition.x, 4 * 8.0f / 15, 1e-3f);
    engine.RunFrames(60);
    EXPECT_EQ(object->transform().localPosition.x, 2.0f);
    // Callbacks inside the sequence fire once in each of the three passes, while the sequence's
    // own OnComplete fires only after the last.
    EXPECT_EQ(t.events, (std::vector<std::string>{"out", "callback", "out", "callback", "out", "callback", "done"}));
    EXPECT_FALSE(sequence->IsActive());
}

TEST_F(SequenceTest, RestartAfterCompletionReplaysFromTheBeginning) {
    float height = 0, alpha = 0;
    Timeline t;
    auto move = Tween::NewSequence()
                    ->Append(Linear(height, -100, 0.25f)->SetEase(Ease::OutBounce))
                    ->AppendInterval(0.5f)
                    ->Append(Linear(height, 0, 0.25f)->SetEase(Ease::InBounce))
                    ->SetAutoKill(false);
    auto fade = Tween::NewSequence()
                    ->Append(Linear(alpha, 1, 0.25f))
                    ->AppendInterval(0.5f)
                    ->Append(Linear(alpha, 0, 0.25f))
                    ->AppendCallback(t.Name("faded"))
                    ->SetAutoKill(false);
    engine.RunFrames(70);
    EXPECT_EQ(height, 0.0f);
    EXPECT_EQ(alpha, 0.0f);
    EXPECT_TRUE(move->IsComplete());
    alpha = 0.3f; // changed by someone else meanwhile
    move->Restart();
    fade->Restart();
    // Restart puts the start value back within the call, before any frame runs. The value is the 0
    // read on the first play, not the 0.3 written since.
    EXPECT_EQ(alpha, 0.0f); // back to the first item's start value
    engine.RunFrames(15);
    EXPECT_EQ(height, -100.0f);
    EXPECT_EQ(alpha, 1.0f);
    // That makes 75 frames since the restart, past the 60 a full pass takes, so the closing
    // callback has fired a second time.
    engine.RunFrames(60);
    EXPECT_EQ(t.events, (std::vector<std::string>{"faded", "faded"}));
    EXPECT_TRUE(fade->IsComplete());
}

TEST_F(SequenceTest, NestedTweensAreDrivenByTheirSequence) {
    float a = 0, inner = 0;
    TweenerPtr nested = Linear(a, 1, 1);
    auto innerSequence = Tween::NewSequence()->AppendInterval(0.25f)->Append(Linear(inner, 1, 0.25f));
    auto sequence = Tween::NewSequence()->Append(nested)->Insert(0.25f, innerSequence);
    EXPECT_TRUE(nested->IsNested());
    // Tweens and sequences placed inside another are not counted; only the outer sequence is.
    EXPECT_EQ(TweenManager::Get().ActiveCount(), 1u);
    nested->Pause(); // no effect: the sequence drives it
    engine.RunFrames(15);
    EXPECT_NEAR(a, 0.25f, 1e-3f);
    sequence->Pause();
    engine.RunFrames(30);
    EXPECT_NEAR(a, 0.25f, 1e-3f);
    sequence->Play();
    // Only 45 of the 75 frames so far were played, since 30 passed while paused, so a stands at
    // 0.75.
    engine.RunFrames(30);
    EXPECT_NEAR(a, 0.75f, 1e-3f);
    EXPECT_EQ(inner, 1.0f); // 0.25 s in + 0.25 s interval + 0.25 s
    // Complete sets the end values within the call. That the nested tween is let go is checked
    // only after the next step.
    sequence->Complete();
    EXPECT_EQ(a, 1.0f);
    engine.Step();
    EXPECT_FALSE(nested->IsActive()); // released with its sequence
}

TEST_F(SequenceTest, CallbackKillingItsSequenceStopsTheRest) {
    float a = 0, b = 0;
    int killed = 0;
    // Declared ahead of the chain because the callback uses this variable to kill the sequence
    // while it is running.
    SequencePtr sequence = Tween::NewSequence();
    sequence->Append(Linear(a, 1, 0.25f))
        ->AppendCallback([&] { sequence->Kill(); })
        ->Append(Linear(b, 1, 0.25f))
        ->OnKill([&] { ++killed; });
    // Twice the sequence's length, so b would have reached 1 if anything had gone on after the
    // kill.
    engine.RunFrames(60);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 0.0f);
    EXPECT_EQ(killed, 1);
    EXPECT_FALSE(sequence->IsActive());
}

TEST_F(SequenceTest, KillTweensOfFindsASequenceByItsTarget) {
    auto* card = SceneObject::Create("card");
    auto sequence = Tween::NewSequence()->Append(TweenLocalMoveX(card, 10, 1))->SetTarget(card);
    // Passing true completes before killing, so the card is at 10 although no frame has run. The
    // result is 1 even though the nested move has the same target.
    EXPECT_EQ(Tween::KillTweensOf(card, true), 1);
    EXPECT_EQ(card->transform().localPosition.x, 10.0f);
    EXPECT_FALSE(sequence->IsActive());
}

TEST_F(SequenceTest, InvalidEditsAreReportedAndIgnored) {
    LogCapture log;
    Log::SetQuiet(true);
    float a = 0, b = 0;
    TweenerPtr shared = Linear(a, 1, 0.25f);
    auto first = Tween::NewSequence()->Append(shared);
    // The tween already belongs to the first sequence and the second append gets null. Both are
    // refused, yet each call still returns the sequence, so the chain carries on and the count
    // stays 0.
    auto second = Tween::NewSequence()->Append(shared)->Append(nullptr);
    EXPECT_TRUE(log.ContainsError("Sequence::Append: the tween is missing, killed, already started"));
    EXPECT_EQ(second->ItemCount(), 0u);

    // An endless item would have no end time from which to place what comes after it. It is cut to
    // one pass, which gives the duration of 0.25.
    auto forever = Tween::NewSequence()->Append(Linear(b, 1, 0.25f)->SetLoops(-1, LoopType::Yoyo));
    EXPECT_TRUE(log.Contains("cannot loop forever"));
    EXPECT_FLOAT_EQ(forever->Duration(), 0.25f);

    // The step starts the first sequence, and from then on its layout is fixed: the interval is
    // refused and the duration stays 0.25.
    engine.Step();
    first->AppendInterval(1);
    EXPECT_TRUE(log.ContainsError("Sequence::AppendInterval: the sequence has already started"));
    EXPECT_FLOAT_EQ(first->Duration(), 0.25f);
    Log::SetQuiet(false);
    engine.RunFrames(20);
    EXPECT_EQ(b, 1.0f);
}

TEST_F(SequenceTest, EmptyAndCallbackOnlySequencesCompleteAtOnce) {
    Timeline t;
    Tween::NewSequence()->OnComplete(t.Mark("empty"));
    // A timeline of zero length uses up no time, so looping it forever would never leave the
    // frame. It has to run its callback once and complete, even with -1 loops.
    Tween::NewSequence()->AppendCallback(t.Mark("callback"))->SetLoops(-1)->OnComplete(t.Mark("callbacks done"));
    engine.RunFrames(3);
    EXPECT_EQ(t.events, (std::vector<std::string>{"empty@1", "callback@1", "callbacks done@1"}));
}
