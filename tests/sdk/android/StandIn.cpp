#include "sdk/android/StandIn.h"

#include <gtest/gtest.h>

#include <sstream>

#include "engine/java/JavaInterop.h"
#include "engine/java/JavaVm.h"

using engine::java::JavaArg;
using engine::java::JavaClass;
using engine::java::JavaReturn;

bool StartTestJvm() {
    engine::java::JvmOptions options;
    std::stringstream classPath(QB_CLASS_PATH);
    // Splits the class path at colons, so "a.jar:b.jar" becomes two entries.
    for (std::string jar; std::getline(classPath, jar, ':');)
        options.classPath.emplace_back(jar);
    options.options = {"-Xcheck:jni", "-Xrs"};
    std::string error;
    bool started = engine::java::JavaVm::Start(options, &error);
    if (!started) ADD_FAILURE() << error;
    return started;
}

namespace {
// The static is filled on first use and never looked up again, so a call made before the JVM runs
// would fix that early result for every later test.
const JavaClass& Control() {
    static JavaClass sControl = JavaClass::Find("quenbrollet/standin/StandInControl");
    return sControl;
}
} // namespace

namespace StandIn {

void Reset() { Control().CallStatic("reset", JavaReturn::Void); }
void DelaysZero() { Control().CallStatic("setDelaysZero", JavaReturn::Void); }
void SetOrganic(bool pOrganic) { Control().CallStatic("setOrganic", JavaReturn::Void, {JavaArg::Bool(pOrganic)}); }
void FailNext(const std::string& pMethod, int pCode) {
    Control().CallStatic("failNext", JavaReturn::Void, {JavaArg::String(pMethod), JavaArg::Int(pCode)});
}
void ThrowNext(const std::string& pMethod) {
    Control().CallStatic("throwNext", JavaReturn::Void, {JavaArg::String(pMethod)});
}
void Settle() { Control().CallStatic("settle", JavaReturn::Void); }
void ClearCalls() { Control().CallStatic("clearCalls", JavaReturn::Void); }

std::vector<RecordedCall> Calls() {
    std::vector<RecordedCall> calls;
    engine::java::JavaResult result = Control().CallStatic("calls", JavaReturn::Object, {}, "[Ljava/lang/String;");
    JNIEnv* env = engine::java::JavaVm::Env();
    // A failed call gives an empty list, which a test cannot tell from an SDK that received
    // nothing.
    if (!result.ok || !env) return calls;
    auto array = static_cast<jobjectArray>(result.object.Get());
    jsize count = env->GetArrayLength(array);
    for (jsize i = 0; i < count; ++i) {
        auto line = static_cast<jstring>(env->GetObjectArrayElement(array, i));
        std::stringstream fields(engine::java::FromJavaString(env, line));
        env->DeleteLocalRef(line);
        RecordedCall call;
        std::getline(fields, call.method, '\t');
        for (std::string field; std::getline(fields, field, '\t');) {
            // Only the first equals sign separates type from value, so "String=a=b" gives the pair
            // "String" and "a=b".
            size_t equals = field.find('=');
            call.args.emplace_back(field.substr(0, equals), field.substr(equals + 1));
        }
        calls.push_back(std::move(call));
    }
    return calls;
}

std::string Fire(const std::string& pTarget, const std::string& pMethod, const std::string& pArgs) {
    engine::java::JavaResult result = Control().CallStatic(
        "fire", JavaReturn::String, {JavaArg::String(pTarget), JavaArg::String(pMethod), JavaArg::String(pArgs)});
    return result.ok ? result.text : "the control's fire failed";
}

} // namespace StandIn
