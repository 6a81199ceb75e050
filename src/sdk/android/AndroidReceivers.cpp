/*
 * Connects Java glue objects to the C++ receiver classes through JNI function pointers. A table
 * pairs each glue class with its method names, signatures and C++ functions; RegisterNatives binds
 * them, and NewReceiver makes the Java objects whose calls then arrive here. Each function
 * converts its Java arguments, builds a temporary C++ receiver and calls it inside Guarded. The
 * binding has to come before the SDK calls a receiver, because Java throws UnsatisfiedLinkError
 * for an unbound native method.
 */
#include "sdk/android/AndroidReceivers.h"

#include <exception>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/java/JavaVm.h"
#include "sdk/ORVSDKCallback.h"

namespace {

using engine::java::FromJavaString;

// No C++ exception may cross back into the Java frame that called the receiver.
template <class F> void Guarded(const char* pWhat, F&& pStep) {
    try {
        pStep();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("SDK receiver ") + pWhat + " failed: " + e.what());
    } catch (...) { engine::Log::Error(std::string("SDK receiver ") + pWhat + " failed"); }
}

// The member function is a template argument, so each pair of R and M yields its own plain
// function whose address JNI can store. The receiver lives for this one call only, so its members
// cannot carry state to the next event.
template <class R, void (R::*M)()> void JNICALL Plain(JNIEnv*, jobject) {
    Guarded("call", [] { (R().*M)(); });
}

template <class R, void (R::*M)(int, const std::string&)>
void JNICALL CodeMessage(JNIEnv* pEnv, jobject, jint pCode, jstring pMsg) {
    std::string msg = FromJavaString(pEnv, pMsg);
    Guarded("call", [&] { (R().*M)(pCode, msg); });
}

// Needs its own function because the message comes before the code here, the reverse of
// CodeMessage, and a flag follows.
void JNICALL RewardOnReward(JNIEnv* pEnv, jobject, jstring pMsg, jint pCode, jboolean pIsReward) {
    std::string msg = FromJavaString(pEnv, pMsg);
    Guarded("onReward", [&] { AndroidRewardADORVAdCallback().onReward(msg, pCode, pIsReward == JNI_TRUE); });
}

void JNICALL UserSourceOnResult(JNIEnv* pEnv, jobject, jboolean pIsOrganic, jstring pSource) {
    std::string source = FromJavaString(pEnv, pSource);
    Guarded("onResult", [&] { AndroidORVUserSourceCalllback().onResult(pIsOrganic == JNI_TRUE, source); });
}

void JNICALL UserSourceWithTypeOnResult(JNIEnv* pEnv, jobject, jboolean pIsOrganic, jstring pSource,
                                        jstring pCampaign) {
    std::string source = FromJavaString(pEnv, pSource);
    std::string campaign = FromJavaString(pEnv, pCampaign);
    Guarded("onResult", [&] {
        AndroidORVUserSourceCalllbackWithCampaignName().onResult(pIsOrganic == JNI_TRUE, source, campaign);
    });
}

// The JNI struct has non-const char pointers, hence the casts. The names and signatures passed in
// are literals, so the pointers stay valid after the table is gone.
JNINativeMethod Native(const char* pName, const char* pSignature, void* pFunction) {
    return JNINativeMethod{const_cast<char*>(pName), const_cast<char*>(pSignature), pFunction};
}

// Each signature must agree with the C++ parameters after the environment and the object:
// "(ILjava/lang/String;)V" stands for jint, jstring and no result. The cast to void* hides the
// types, so the compiler does not notice a mismatch.
template <class R> std::vector<JNINativeMethod> AdMethods() {
    return {
        Native("onClosed", "()V", reinterpret_cast<void*>(&Plain<R, &R::onClosed>)),
        Native("onClicked", "()V", reinterpret_cast<void*>(&Plain<R, &R::onClicked>)),
        Native("onSkip", "()V", reinterpret_cast<void*>(&Plain<R, &R::onSkip>)),
        Native("onLoaded", "()V", reinterpret_cast<void*>(&Plain<R, &R::onLoaded>)),
        Native("onShow", "()V", reinterpret_cast<void*>(&Plain<R, &R::onShow>)),
        Native("onLoadFail", "(ILjava/lang/String;)V", reinterpret_cast<void*>(&CodeMessage<R, &R::onLoadFail>)),
        Native("onShowFail", "(ILjava/lang/String;)V", reinterpret_cast<void*>(&CodeMessage<R, &R::onShowFail>)),
    };
}

struct GlueClass {
    // Bare class name; GlueClassName puts the package in front of it.
    const char* receiver;
    std::vector<JNINativeMethod> methods;
};

std::vector<GlueClass> GlueClasses() {
    using Proxy = AndroidProxyCallback;
    // A reward receiver has the same methods as the other ad receivers, plus onReward.
    std::vector<JNINativeMethod> reward = AdMethods<AndroidRewardADORVAdCallback>();
    reward.push_back(Native("onReward", "(Ljava/lang/String;IZ)V", reinterpret_cast<void*>(&RewardOnReward)));
    return {
        {"AndroidBannerADORVAdCallback", AdMethods<AndroidBannerADORVAdCallback>()},
        {"AndroidInterADORVAdCallback", AdMethods<AndroidInterADORVAdCallback>()},
        {"AndroidRewardADORVAdCallback", reward},
        {"AndroidProxyCallback",
         {
             Native("onInitSuccess", "()V", reinterpret_cast<void*>(&Plain<Proxy, &Proxy::onInitSuccess>)),
             Native("onInitFail", "()V", reinterpret_cast<void*>(&Plain<Proxy, &Proxy::onInitFail>)),
             Native("onPause", "()V", reinterpret_cast<void*>(&Plain<Proxy, &Proxy::onPause>)),
             Native("pauseGame", "()V", reinterpret_cast<void*>(&Plain<Proxy, &Proxy::pauseGame>)),
             Native("onResume", "()V", reinterpret_cast<void*>(&Plain<Proxy, &Proxy::onResume>)),
             Native("resumeGame", "()V", reinterpret_cast<void*>(&Plain<Proxy, &Proxy::resumeGame>)),
         }},
        {"AndroidORVCommonCalllback",
         {Native(
             "onCall", "(ILjava/lang/String;)V",
             reinterpret_cast<void*>(&CodeMessage<AndroidORVCommonCalllback, &AndroidORVCommonCalllback::onCall>))}},
        {"AndroidORVUserSourceCalllback",
         {Native("onResult", "(ZLjava/lang/String;)V", reinterpret_cast<void*>(&UserSourceOnResult))}},
        {"AndroidORVUserSourceCalllbackWithCampaignName",
         {Native("onResult", "(ZLjava/lang/String;Ljava/lang/String;)V",
                 reinterpret_cast<void*>(&UserSourceWithTypeOnResult))}},
    };
}

std::string GlueClassName(const char* pReceiver) { return std::string("quenbrollet/orv/") + pReceiver; }

// Held during the whole binding, so two threads cannot bind the classes at the same time.
std::mutex gRegisterMutex;
// Set only when every class was bound; after a partial failure the next call goes through all the
// classes again.
bool gRegistered = false;

} // namespace

namespace AndroidReceivers {

bool RegisterNatives() {
    std::lock_guard lock(gRegisterMutex);
    if (gRegistered) return true;
    bool all = true;
    for (const GlueClass& glue : GlueClasses()) {
        engine::java::JavaClass type = engine::java::JavaClass::Find(GlueClassName(glue.receiver));
        // `all` stands last on purpose: placed first, one failure would short-circuit the
        // expression and leave the remaining classes unbound.
        all = type && type.RegisterNatives(glue.methods) && all;
    }
    gRegistered = all;
    return all;
}

engine::java::GlobalRef NewReceiver(const char* pReceiverName) {
    engine::java::JavaClass type = engine::java::JavaClass::Find(GlueClassName(pReceiverName));
    return type ? type.New() : engine::java::GlobalRef{};
}

} // namespace AndroidReceivers
