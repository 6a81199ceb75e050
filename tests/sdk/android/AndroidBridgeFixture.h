// A fresh engine, the embedded VM, a reset stand-in SDK (no delays) and a new Android bridge over it.
#pragma once

#include <memory>

#include "foundation/StaticOtherConfig.h"
#include "sdk/ORVSDKCallback.h"
#include "sdk/android/ORVNativeInterfaceAndroid.h"
#include "sdk/android/StandIn.h"
#include "support/EngineFixture.h"

class AndroidBridgeTest : public EngineTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(StartTestJvm());
        StandIn::Reset();
        StandIn::DelaysZero();
        ORVSDKCallback::Clear();
        bridge = std::make_unique<ORVNativeInterfaceAndroid>();
        mDebugLog = StaticOtherConfig::IsDebugLog;
        StaticOtherConfig::IsDebugLog = true;
    }
    void TearDown() override {
        StandIn::Settle();
        engine.Step();
        ORVSDKCallback::Clear();
        StaticOtherConfig::IsDebugLog = mDebugLog;
    }

    // The last call of the method the stand-in received.
    RecordedCall LastCall(const std::string& pMethod) {
        auto calls = StandIn::Calls();
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->method == pMethod) return *it;
        ADD_FAILURE() << "no call of " << pMethod;
        return {};
    }

    LogCapture log;
    std::unique_ptr<ORVNativeInterfaceAndroid> bridge;

private:
    bool mDebugLog = true;
};
