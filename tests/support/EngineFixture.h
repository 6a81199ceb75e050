// Test fixture: a fresh engine on the fixed 1/60 s step, and a log capture.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    bool Contains(const std::string& pText) const;
    bool ContainsError(const std::string& pText) const;
    std::vector<std::pair<engine::LogLevel, std::string>> Lines() const;

private:
    struct State;
    std::shared_ptr<State> mState;
};

class EngineTest : public ::testing::Test {
protected:
    EngineTest() : engine(std::make_unique<engine::FixedStepClock>(1.0 / 60.0)) {}
    engine::Engine engine;
};
