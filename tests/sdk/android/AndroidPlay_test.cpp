// The game on the desktop with the Android bridge and the stand-in SDK: the hint asks for a rewarded ad, whose
// reward shows the level's tip.
#include <gtest/gtest.h>

#include "support/DataDirFixture.h"
#include "support/Process.h"

TEST(AndroidPlay, TheHintShowsARewardedAdWhoseRewardShowsTheTip) {
    TempDir data;
    const std::filesystem::path record = data.Path() / "standin-calls.txt";
    ProcessResult run = RunProcess(
        "/usr/bin/env", {"QB_JVM_OPTIONS=-Xcheck:jni -Dorv.standin.delayMs=0 -Dorv.standin.record=" + record.string(),
                         QB_GAME_BINARY, "--sdk", "android", "--headless", "--realtime", "--frames", "240",
                         "--data-dir", (data.Path() / "game").string(), "--input",
                         std::string(QB_SOURCE_DIR) + "/tests/fixtures/input/press-hint.json"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The SDK side: the request with its position and item count.
    EXPECT_NE(ReadFileText(record).find("showRewardAd\tString=RV_Get_Tips\tint=-1\n"), std::string::npos)
        << ReadFileText(record);
    // The game side: the reward arrived and the tip shows.
    size_t reward = run.output.find("onReward, msg : RV_Get_Tips , code : 0 , isReward : True");
    ASSERT_NE(reward, std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Level tip shown", reward), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("WARNING"), std::string::npos) << run.output;
}
