// Linked into a shared library with JniOnLoad.cpp: after the JVM loaded the library (System.loadLibrary), the
// host calls QbAndroidOnLoadProbe, which drives the real bridge through the VM that JNI_OnLoad was handed.
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/java/JavaInterop.h"
#include "engine/java/JavaVm.h"
#include "sdk/ORVNativeInterface.h"
#include "sdk/ORVSDKCallback.h"

namespace {

// Gives the caller a non-zero result to return, so each failed check ends the probe with its
// reason on stderr.
int Fail(const std::string& pWhy) {
    std::fprintf(stderr, "JNI_OnLoad probe: %s\n", pWhy.c_str());
    return 1;
}

// Steps the engine until the predicate holds or five seconds pass.
template <class F> bool StepUntil(engine::Engine& pEngine, F pDone) {
    // The predicate is tested before the first step, so a condition that already holds returns
    // true without stepping. The steady clock keeps the limit unaffected by changes to the system
    // time.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!pDone()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        pEngine.Step();
    }
    return true;
}

} // namespace

// C linkage and default visibility keep the symbol findable under its plain name, because the host
// looks it up with dlsym. The result becomes the host's exit code, 0 for success.
extern "C" __attribute__((visibility("default"))) int QbAndroidOnLoadProbe() {
    using engine::java::JavaArg;
    using engine::java::JavaReturn;
    if (!engine::java::JavaVm::IsRunning()) return Fail("JNI_OnLoad did not keep the VM");
    engine::java::JavaClass control = engine::java::JavaClass::Find("quenbrollet/standin/StandInControl");
    if (!control) return Fail("the stand-in's control class is not visible through the adopted class loader");
    control.CallStatic("reset", JavaReturn::Void);
    if (ORVNativeInterface::SelectBridge("android") != ORVNativeInterface::Choice::Ready)
        return Fail("JNI_OnLoad did not register the android bridge");

    engine::Engine engine;
    const std::thread::id mainThread = std::this_thread::get_id();
    ORVNativeInterface* bridge = nullptr;
    try {
        bridge = &ORVNativeInterface::Instance();
    } catch (const std::exception& e) { return Fail(std::string("the bridge did not start: ") + e.what()); }
    bool initialised = false;
    // The flag turns true only when the callback runs on the thread that steps the engine. A
    // callback on another thread leaves it false, and the wait below then times out.
    bridge->Init([&] { initialised = std::this_thread::get_id() == mainThread; });
    if (!StepUntil(engine, [&] { return initialised; })) return Fail("the SDK's start never reached the main thread");

    // Ads load on the SDK's thread; the reward comes back to the main thread.
    if (!StepUntil(engine, [&] { return bridge->isRewardAdReady(); })) return Fail("no rewarded ad became ready");
    bool rewarded = false;
    ORVSDKCallback::mRewardCallback = [&](bool pRewarded) {
        rewarded = pRewarded && std::this_thread::get_id() == mainThread;
    };
    bridge->showRewardAd("RV_Get_Tips", -1);
    if (!StepUntil(engine, [&] { return rewarded; })) return Fail("the reward never reached the main thread");

    // Each recorded call is one line of tab-separated fields: the method name, then type=value for
    // each argument. A null array skips the loop and ends as not found.
    engine::java::JavaResult calls = control.CallStatic("calls", JavaReturn::Object, {}, "[Ljava/lang/String;");
    JNIEnv* env = engine::java::JavaVm::Env();
    bool found = false;
    auto array = static_cast<jobjectArray>(calls.object.Get());
    for (jsize i = 0; array && i < env->GetArrayLength(array); ++i) {
        auto line = static_cast<jstring>(env->GetObjectArrayElement(array, i));
        found = found || engine::java::FromJavaString(env, line) == "showRewardAd\tString=RV_Get_Tips\tint=-1";
        // Frees each element's local reference at once, so they do not pile up while this native
        // frame stays active.
        env->DeleteLocalRef(line);
    }
    if (!found) return Fail("the stand-in did not record showRewardAd(\"RV_Get_Tips\", -1)");
    ORVNativeInterface::ResetInstance();
    std::fprintf(stderr, "JNI_OnLoad probe: the bridge works through the app's VM\n");
    return 0;
}
