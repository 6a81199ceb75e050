// Vibration manager: SDK vibrations by strength and the device default, both under the switch.
#include <gtest/gtest.h>

#include "app/GameHarness.h"
#include "foundation/VibrateManager.h"
#include "support/EngineFixture.h"

namespace {
class VibrateManagerTest : public EngineTest {
protected:
    VibrateManagerTest() { ResetProcessState(); }
    ~VibrateManagerTest() override { ResetProcessState(); }
    static std::vector<std::string> InfoLines(const LogCapture& pLog) {
        std::vector<std::string> out;
        for (auto& [level, line] : pLog.Lines())
            if (level == engine::LogLevel::Info) out.push_back(line);
        return out;
    }
};
} // namespace

TEST_F(VibrateManagerTest, VibrationReachesTheSdkAndTheDeviceOnlyWhileOn) {
    struct Case {
        bool on;
        std::vector<std::string> expected;
    };
    for (const Case& c :
         {Case{true, {"Shake type=2 intensity=1", "Shake type=1 intensity=0.5", "Vibrate"}}, Case{false, {}}}) {
        SCOPED_TRACE(c.on);
        VibrateManager* vibrate = VibrateManager::Instance();
        vibrate->SetVibrateOn(c.on);
        LogCapture log;
        vibrate->Vibrate(VibrateType::Heavy, 1.0f);
        vibrate->Vibrate(VibrateType::Medium, 0.5f);
        vibrate->Shake();
        EXPECT_EQ(InfoLines(log), c.expected);
    }
}

TEST_F(VibrateManagerTest, OnByDefaultAndOneInstanceKeepsTheSwitch) {
    EXPECT_TRUE(VibrateManager::Instance()->IsVibrateOn());
    VibrateManager::Instance()->SetVibrateOn(false);
    EXPECT_EQ(VibrateManager::Instance(), VibrateManager::Instance());
    EXPECT_FALSE(VibrateManager::Instance()->IsVibrateOn());
}
