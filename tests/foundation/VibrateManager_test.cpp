// Vibration manager: SDK vibrations by strength and the device default, both under the switch.
#include <gtest/gtest.h>

#include "app/GameHarness.h"
#include "foundation/VibrateManager.h"
#include "support/EngineFixture.h"
#include "support/ScriptedBridge.h"

namespace {
// Checks that the vibration switch governs both outputs: SDK calls, recorded by the scripted
// bridge, and the device vibration, seen as an info line in the log. The manager is one instance
// per process and keeps its switch, so the fixture resets process state before and after each
// test. Without that, the switch left off by one test would break the check of the default.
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
        std::vector<std::string> bridgeCalls;
        std::vector<std::string> deviceLines;
    };
    for (const Case& c : {Case{true, {"shake 2 1", "shake 1 0.5"}, {"Vibrate"}}, Case{false, {}, {}}}) {
        SCOPED_TRACE(c.on);
        ScriptedBridge& bridge = ScriptedBridge::Get();
        // The bridge is shared by both passes, so calls left from the first would show up in the
        // second.
        bridge.calls.clear();
        VibrateManager* vibrate = VibrateManager::Instance();
        vibrate->SetVibrateOn(c.on);
        // Created inside the loop so that it holds the lines of this pass only.
        LogCapture log;
        vibrate->Vibrate(VibrateType::Heavy, 1.0f);
        vibrate->Vibrate(VibrateType::Medium, 0.5f);
        vibrate->Shake();
        EXPECT_EQ(bridge.calls, c.bridgeCalls);
        EXPECT_EQ(InfoLines(log), c.deviceLines);
    }
}

TEST_F(VibrateManagerTest, OnByDefaultAndOneInstanceKeepsTheSwitch) {
    EXPECT_TRUE(VibrateManager::Instance()->IsVibrateOn());
    VibrateManager::Instance()->SetVibrateOn(false);
    EXPECT_EQ(VibrateManager::Instance(), VibrateManager::Instance());
    EXPECT_FALSE(VibrateManager::Instance()->IsVibrateOn());
}
