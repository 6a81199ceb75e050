// The SDK's notifications, fired from Java threads, run the parked callbacks on the main thread at the next frame.
#include <gtest/gtest.h>

#include <thread>

#include "sdk/android/AndroidBridgeFixture.h"

namespace {

// What a parked callback saw when it ran.
struct Seen {
    int runs = 0;
    std::thread::id thread;
    std::string values;
    // Counts the run and notes the thread it happened on. A later run overwrites thread and
    // values, so they describe the latest one.
    void Run(std::string pValues = {}) {
        ++runs;
        thread = std::this_thread::get_id();
        values = std::move(pValues);
    }
};

std::string BoolText(bool pValue) { return pValue ? "true" : "false"; }

// What the step does with the holder: Cleared callbacks run once and must be parked again, Kept
// ones stay for further notifications.
enum class After { Cleared, Kept };

// One row: the receiver and notification to fire, how to park its callback, and what must be seen
// afterwards in the callback, the holder and the log.
struct ReceiverCase {
    const char* target;
    const char* method;
    // The notification's arguments joined by '|', as in "RV_Get_Tips|0|true" for message, code and
    // reward flag.
    const char* args;
    // Parks a callback that records into the Seen; answers whether its field is set now.
    std::function<void(Seen&)> park;
    std::function<bool()> parked;
    // The callback's arguments as text joined by spaces; it stays empty for callbacks that take
    // none.
    const char* expectedValues;
    After after;
    const char* logLine;
};

} // namespace

class AndroidReceivers : public AndroidBridgeTest {
protected:
    // The base set-up has to run first, as it creates the bridge used here.
    void SetUp() override {
        AndroidBridgeTest::SetUp();
        bridge->Init(nullptr);
        // Init does not register the video and user source receivers, so they are added by hand.
        // The two user source receivers differ in type and are fired under separate targets,
        // userSource and userSourceWithType.
        bridge->setVideoAdCallback(std::make_shared<AndroidInterADORVAdCallback>());
        bridge->SetUserSourceCallback(std::make_shared<AndroidORVUserSourceCalllback>());
        bridge->SetUserSourceCallback(std::make_shared<AndroidORVUserSourceCalllbackWithCampaignName>());
        // Let the SDK's own start-up notifications pass, then start from empty holders.
        StandIn::Settle();
        // Runs the steps that start-up has queued. Left in the queue, they would run in a test's
        // first step and could use up the callback parked there.
        engine.Step();
        ORVSDKCallback::Clear();
    }
};

TEST_F(AndroidReceivers, EachNotificationRunsItsStepOnTheMainThreadAtTheNextFrame) {
    using C = ORVSDKCallback;
    // The codes 59, 58 and 57 of an interstitial show failure differ in the logged reason, but
    // each runs the same callback as onClosed. Success and failure of init likewise share one
    // holder, and so do the four pause and resume notifications, which differ in the flag: false
    // for onPause and pauseGame, true for onResume and resumeGame.
    const std::vector<ReceiverCase> cases = {
        {"interstitial", "onClosed", "", [](Seen& s) { C::mInterAdCallback = [&s] { s.Run(); }; },
         [] { return bool(C::mInterAdCallback); }, "", After::Cleared, "onClosed"},
        {"interstitial", "onShowFail", "59|x", [](Seen& s) { C::mInterAdCallback = [&s] { s.Run(); }; },
         [] { return bool(C::mInterAdCallback); }, "", After::Cleared, "iv show failed - AdIsReadyCannotShow"},
        {"interstitial", "onShowFail", "58|x", [](Seen& s) { C::mInterAdCallback = [&s] { s.Run(); }; },
         [] { return bool(C::mInterAdCallback); }, "", After::Cleared, "iv show failed - AdIsNotReady"},
        {"interstitial", "onShowFail", "57|x", [](Seen& s) { C::mInterAdCallback = [&s] { s.Run(); }; },
         [] { return bool(C::mInterAdCallback); }, "", After::Cleared, "iv show failed - AdShowFailReal"},
        {"reward", "onClicked", "", [](Seen& s) { C::mRewardClickCallback = [&s] { s.Run(); }; },
         [] { return bool(C::mRewardClickCallback); }, "", After::Kept, "AndroidRewardADORVAdCallback onClicked"},
        {"reward", "onShowFail", "58|not ready", [](Seen& s) { C::mRewardShowFailedCallback = [&s] { s.Run(); }; },
         [] { return bool(C::mRewardShowFailedCallback); }, "", After::Cleared,
         "AndroidRewardADORVAdCallback onShowFail, code : 58 , msg : not ready"},
        {"reward", "onReward", "RV_Get_Tips|0|true",
         [](Seen& s) { C::mRewardCallback = [&s](bool r) { s.Run(BoolText(r)); }; },
         [] { return bool(C::mRewardCallback); }, "true", After::Cleared,
         "onReward, msg : RV_Get_Tips , code : 0 , isReward : True"},
        {"reward", "onReward", "RV_Get_Tips|3|false",
         [](Seen& s) { C::mRewardCallback = [&s](bool r) { s.Run(BoolText(r)); }; },
         [] { return bool(C::mRewardCallback); }, "false", After::Cleared,
         "onReward, msg : RV_Get_Tips , code : 3 , isReward : False"},
        {"proxy", "onInitSuccess", "", [](Seen& s) { C::mInitCallback = [&s] { s.Run(); }; },
         [] { return bool(C::mInitCallback); }, "", After::Cleared, "onInitSuccess in AndroidProxyCallback"},
        {"proxy", "onInitFail", "", [](Seen& s) { C::mInitCallback = [&s] { s.Run(); }; },
         [] { return bool(C::mInitCallback); }, "", After::Cleared, "onInitFail"},
        {"proxy", "onPause", "", [](Seen& s) { C::mGameFocusCallback = [&s](bool f) { s.Run(BoolText(f)); }; },
         [] { return bool(C::mGameFocusCallback); }, "false", After::Kept, "onPause"},
        {"proxy", "pauseGame", "", [](Seen& s) { C::mGameFocusCallback = [&s](bool f) { s.Run(BoolText(f)); }; },
         [] { return bool(C::mGameFocusCallback); }, "false", After::Kept, "pauseGame"},
        {"proxy", "onResume", "", [](Seen& s) { C::mGameFocusCallback = [&s](bool f) { s.Run(BoolText(f)); }; },
         [] { return bool(C::mGameFocusCallback); }, "true", After::Kept, "onResume"},
        {"proxy", "resumeGame", "", [](Seen& s) { C::mGameFocusCallback = [&s](bool f) { s.Run(BoolText(f)); }; },
         [] { return bool(C::mGameFocusCallback); }, "true", After::Kept, "resumeGame"},
        {"common", "onCall", "990002|fetch failed",
         [](Seen& s) {
             // Joins code and message into one text, so that a single comparison covers both
             // arguments: 990002 and "fetch failed" give "990002 fetch failed".
             C::mORVCommonCallback = [&s](CommonCallbackCode c, std::string m) {
                 s.Run(std::to_string(static_cast<int>(c)) + " " + m);
             };
         },
         [] { return bool(C::mORVCommonCallback); }, "990002 fetch failed", After::Cleared,
         "ORVCallback onCall, code : 990002 , msg : fetch failed"},
        {"userSource", "onResult", "false|Acquired",
         [](Seen& s) { C::mORVUserSourceCallback = [&s](bool o, std::string u) { s.Run(BoolText(o) + " " + u); }; },
         [] { return bool(C::mORVUserSourceCallback); }, "false Acquired", After::Cleared,
         "ORVCallback onCall, isOrganic : False , userSource : Acquired"},
        {"userSourceWithType", "onResult", "true|Organic|spring",
         [](Seen& s) {
             C::mORVUserSourceCallbackWithCampaignName = [&s](bool o, std::string u, std::string c) {
                 s.Run(BoolText(o) + " " + u + " " + c);
             };
         },
         [] { return bool(C::mORVUserSourceCallbackWithCampaignName); }, "true Organic spring", After::Cleared,
         "ORVCallback onCall, isOrganic : True , userSource : Organic , campaignName : spring"},
    };
    // Taken here because the test body runs on the main thread, the one that also calls Step.
    const std::thread::id mainThread = std::this_thread::get_id();
    for (const ReceiverCase& c : cases) {
        SCOPED_TRACE(std::string(c.target) + "." + c.method + "(" + c.args + ")");
        // Two recorders tell apart the callback parked when the notification fires from the one
        // parked when the step runs.
        Seen early, seen;
        c.park(early);
        ASSERT_EQ(StandIn::Fire(c.target, c.method, c.args), "");
        // Checked before the step, so the line must have been written while the notification was
        // being received, not later on the main thread.
        EXPECT_TRUE(log.Contains(c.logLine));
        // Nothing ran on the Java thread; the step reads the holder when it runs, so a later parking wins.
        EXPECT_EQ(early.runs, 0);
        c.park(seen);
        engine.Step();
        EXPECT_EQ(early.runs, 0);
        // Exactly one run: the notification must not be lost, nor queued twice.
        EXPECT_EQ(seen.runs, 1);
        EXPECT_EQ(seen.thread, mainThread);
        EXPECT_EQ(seen.values, c.expectedValues);
        // Asks the holder itself, since a callback that ran once may or may not still be parked.
        EXPECT_EQ(c.parked(), c.after == After::Kept);
        // A second notification runs a kept callback again and finds a cleared one empty.
        ASSERT_EQ(StandIn::Fire(c.target, c.method, c.args), "");
        engine.Step();
        // Nothing is parked again before the second notification, so a kept callback counts 2 and
        // a cleared one stays at 1. The step must also cope with an empty holder.
        EXPECT_EQ(seen.runs, c.after == After::Kept ? 2 : 1);
        // Kept callbacks still refer to this round's recorders, which end with the loop body, so
        // the holders are emptied first.
        ORVSDKCallback::Clear();
    }
}

// Parks both reward callbacks at once, which the table does not do, to show that a failed show
// uses up the failure callback and leaves the reward one in place.
TEST_F(AndroidReceivers, RewardShowFailureKeepsTheRewardCallbackForTheNextShow) {
    int rewards = 0, failures = 0;
    ORVSDKCallback::mRewardCallback = [&](bool) { ++rewards; };
    ORVSDKCallback::mRewardShowFailedCallback = [&] { ++failures; };
    ASSERT_EQ(StandIn::Fire("reward", "onShowFail", "59|x"), "");
    engine.Step();
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(rewards, 0);
    // The holder must still be filled: a reward from a later show would have nobody to run if the
    // failure had emptied it.
    EXPECT_TRUE(ORVSDKCallback::mRewardCallback);
}

TEST_F(AndroidReceivers, BannerNotificationsAreLoggedOnly) {
    for (const char* method : {"onClosed", "onClicked", "onSkip", "onLoaded", "onShow"})
        ASSERT_EQ(StandIn::Fire("banner", method), "");
    // Fired apart from the loop because it carries arguments, a code and a message, which must
    // both appear in the log line.
    ASSERT_EQ(StandIn::Fire("banner", "onShowFail", "57|gone"), "");
    engine.Step();
    EXPECT_TRUE(log.Contains("onShowFail, code : 57 , msg : gone"));
    EXPECT_EQ(engine.Queue().Pending(), 0u);
}

// Follows the whole path without firing the notification by hand: the bridge loads and shows the
// ad, the SDK's thread reports the reward, and the next step hands it to the game.
TEST_F(AndroidReceivers, AShownRewardedAdRewardsThroughTheSdksOwnThread) {
    // The ad has to be loaded and settled before the show, since it is not ready at the start.
    bridge->loadRewardAD();
    StandIn::Settle();
    bool rewarded = false;
    ORVSDKCallback::mRewardCallback = [&](bool pRewarded) { rewarded = pRewarded; };
    bridge->showRewardAd("RV_Get_Tips", -1);
    // After this wait the SDK's thread is done, yet the reward is still false: the notification
    // has merely queued a step, and Step below runs it.
    StandIn::Settle();
    EXPECT_FALSE(rewarded);
    engine.Step();
    EXPECT_TRUE(rewarded);
    // The reward callback is used up by the reward, so each show needs its own.
    EXPECT_FALSE(ORVSDKCallback::mRewardCallback);
}

// Runs init once with success and once with failure on the same bridge. The callback gets no
// result, so it cannot tell the two apart.
TEST_F(AndroidReceivers, InitFailureRunsTheInitCallbackOnceLikeSuccess) {
    for (bool fail : {false, true}) {
        SCOPED_TRACE(fail ? "failure" : "success");
        // Must be armed before Init, because it affects the next init call.
        if (fail) StandIn::FailNext("init", -1);
        int runs = 0;
        bridge->Init([&] { ++runs; });
        StandIn::Settle();
        engine.Step();
        EXPECT_EQ(runs, 1);
        EXPECT_TRUE(log.Contains(fail ? "onInitFail" : "onInitSuccess in AndroidProxyCallback"));
        // Sends the opposite outcome afterwards. The callback has already been used up, so the
        // count stays at 1 whichever of the two comes second.
        ASSERT_EQ(StandIn::Fire("proxy", fail ? "onInitSuccess" : "onInitFail"), "");
        engine.Step();
        EXPECT_EQ(runs, 1);
    }
}
