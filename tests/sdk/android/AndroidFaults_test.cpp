// Java failures are logged at error level and answered with false, 0 or no text; the SDK object that cannot be
// reached fails the bridge's creation without storing one; the game without a bridge exits with code 2.
#include <gtest/gtest.h>

#include "engine/java/JavaInterop.h"
#include "sdk/ORVNativeInterface.h"
#include "sdk/android/AndroidBridgeFixture.h"
#include "support/DataDirFixture.h"
#include "support/Process.h"

using engine::java::JavaArg;

namespace {
// Counts from the start of the test, because the capture is not emptied in between. Callers
// therefore compare with an earlier count or expect the running total.
size_t ErrorLines(const LogCapture& pLog) {
    size_t count = 0;
    for (auto& [level, text] : pLog.Lines())
        count += level == engine::LogLevel::Error;
    return count;
}
} // namespace

class AndroidFaults : public AndroidBridgeTest {};

// Makes one Java method throw at a time and checks the answer and the log. The closing GetChannel
// call shows that no Java exception is left pending, which would disturb later JNI calls.
TEST_F(AndroidFaults, AnExceptionInsideTheSdkIsLoggedAndAnsweredEmpty) {
    struct Case {
        const char* method;
        std::function<void()> check;
    };
    // The defaults passed differ from the answers expected: GetConfigInt gets 4 and must give 0,
    // GetConfigBool gets true and must give false. A failure is thus not answered with the
    // caller's default. The showRewardAd row has no result and just has to return.
    const std::vector<Case> cases = {
        {"isRewardAdReady", [&] { EXPECT_FALSE(bridge->isRewardAdReady()); }},
        {"isBannerAdReady", [&] { EXPECT_FALSE(bridge->isBannerAdReady()); }},
        {"getConfigInt", [&] { EXPECT_EQ(bridge->GetConfigInt("SpecialLevel", 4), 0); }},
        {"getConfigString", [&] { EXPECT_EQ(bridge->GetConfigString("UserGroup", "Default"), ""); }},
        {"getConfigBool", [&] { EXPECT_FALSE(bridge->GetConfigBool("Invitable", true)); }},
        {"getChannel", [&] { EXPECT_EQ(bridge->GetChannel(), ""); }},
        {"showRewardAd", [&] { bridge->showRewardAd("RV_Get_Tips", -1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        size_t before = ErrorLines(log);
        // Arms a single throw for the named method, so it must come after the count is taken and
        // before the call.
        StandIn::ThrowNext(c.method);
        c.check();
        EXPECT_EQ(ErrorLines(log), before + 1);
        EXPECT_TRUE(log.ContainsError(std::string("stand-in failure in ") + c.method));
    }
    // The next call goes through again.
    EXPECT_EQ(bridge->GetChannel(), "GooglePlay");
}

TEST_F(AndroidFaults, AMissingMethodOrAWrongSignatureIsLoggedAndAnsweredEmpty) {
    // Fetches the SDK object directly instead of through the bridge, so the test can ask for
    // methods and signatures that the bridge does not use.
    engine::java::JavaObject sdk(
        engine::java::JavaClass::Find(ORVNativeInterfaceAndroid::kProxyClass)
            .CallStatic("getInstance", engine::java::JavaReturn::Object, {}, ORVNativeInterfaceAndroid::kProxyClass)
            .object);
    ASSERT_TRUE(sdk);
    EXPECT_FALSE(sdk.CallBool("isRewardAdReadyNow"));
    EXPECT_TRUE(log.ContainsError("NoSuchMethodError"));
    // The JNI signature is built from the arguments and the return kind: one String and an int
    // result give (Ljava/lang/String;)I. The method exists under this name but takes an int, so
    // the lookup fails.
    EXPECT_EQ(sdk.CallInt("showBannerAd", {JavaArg::String("top")}), 0);
    EXPECT_TRUE(log.ContainsError("showBannerAd(Ljava/lang/String;)I"));
    EXPECT_EQ(sdk.CallString("getChannel", {JavaArg::Int(1)}), "");
    // Three failed lookups so far, one error line each.
    EXPECT_EQ(ErrorLines(log), 3u);
    // The SDK still answers.
    EXPECT_EQ(sdk.CallString("getChannel"), "GooglePlay");
}

TEST_F(AndroidFaults, AMissingSdkClassFailsTheFirstAccessAndTheNextTriesAgain) {
    ORVNativeInterface::ResetInstance();
    const char* proxyClass = "com/orvik/orv/ORVProxyJavaMissing";
    // The creator captures proxyClass by reference, so assigning the real class name further down
    // changes what the next creation uses without registering again.
    ORVNativeInterface::RegisterBridge("android-test",
                                       [&] { return std::make_unique<ORVNativeInterfaceAndroid>(proxyClass); });
    ASSERT_EQ(ORVNativeInterface::SelectBridge("android-test"), ORVNativeInterface::Choice::Ready);
    try {
        ORVNativeInterface::Instance();
        ADD_FAILURE() << "no error";
    } catch (const AndroidBridgeError& e) {
        EXPECT_NE(std::string(e.what()).find("ORVProxyJavaMissing"), std::string::npos) << e.what();
    }
    // The failed creation must leave nothing behind; a stored half-built bridge would keep the
    // next access from trying again.
    EXPECT_FALSE(ORVNativeInterface::HasInstance());
    proxyClass = ORVNativeInterfaceAndroid::kProxyClass;
    EXPECT_EQ(ORVNativeInterface::Instance().GetChannel(), "GooglePlay");
    // The instance and the selection outlive this test, while the creator refers to a local
    // variable here, so both are dropped before it ends.
    ORVNativeInterface::ResetInstance();
    ORVNativeInterface::ResetSelection();
}

TEST(AndroidBoot, WithoutAJavaRuntimeOrSdkTheGameSaysSoOnceAndExits2) {
    struct Case {
        const char* name;
        std::string environment;
        const char* error;
    };
    // Each setting breaks a different stage: without a JDK the VM cannot start, and without the
    // jar it starts but does not find the SDK class, whose name the error must contain.
    const std::vector<Case> cases = {
        {"no JDK", "JAVA_HOME=/nonexistent/jdk", "no Java runtime"},
        {"no SDK jar", "QB_JAVA_CLASS_PATH=/nonexistent/orv.jar", "com/orvik/orv/ORVProxyJava"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir data;
        // Going through env sets the variable for the child process alone and leaves the VM of
        // this test process untouched.
        ProcessResult run = RunProcess("/usr/bin/env", {c.environment, QB_GAME_BINARY, "--sdk", "android", "--headless",
                                                        "--frames", "5", "--data-dir", data.Path().string()});
        EXPECT_EQ(run.exitCode, 2) << run.output;
        size_t errors = 0;
        // Counts each "[Error]" in the output by searching on from one place past the last hit.
        for (size_t at = run.output.find("[Error]"); at != std::string::npos; at = run.output.find("[Error]", at + 1))
            ++errors;
        EXPECT_EQ(errors, 1u) << run.output;
        EXPECT_NE(run.output.find("SDK bridge 'android' cannot start"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find(c.error), std::string::npos) << run.output;
    }
}
