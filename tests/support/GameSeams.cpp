// The test process binds the game's seams once, as the game does at boot.
#include <gtest/gtest.h>

#include "foundation/flow/GameSeams.h"

namespace {
class GameSeamsEnvironment final : public ::testing::Environment {
public:
    void SetUp() override { BindGameSeams(); }
};

[[maybe_unused]] ::testing::Environment* const sGameSeams =
    ::testing::AddGlobalTestEnvironment(new GameSeamsEnvironment);
} // namespace
