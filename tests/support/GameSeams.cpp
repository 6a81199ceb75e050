// The test process binds the game's seams once, as the game does at boot, and answers the SDK with the
// scripted bridge (no ad ever fills unless a test says so).
#include <gtest/gtest.h>

#include "foundation/flow/GameSeams.h"
#include "support/ScriptedBridge.h"

namespace {
class GameSeamsEnvironment final : public ::testing::Environment {
public:
    void SetUp() override {
        BindGameSeams();
        ScriptedBridge::Use();
    }
};

[[maybe_unused]] ::testing::Environment* const sGameSeams =
    ::testing::AddGlobalTestEnvironment(new GameSeamsEnvironment);
} // namespace
