// Calls into Java by method name with boxed arguments: the method's signature follows from the arguments' kinds,
// every call is checked for a Java exception (described, cleared and logged at error level; the call then answers
// false, 0 or no text), and each call runs in its own local-reference frame.
#pragma once

#include <jni.h>

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::java {

// A global reference, deleted with the last copy.
class GlobalRef {
public:
    GlobalRef() = default;
    // Takes a new global reference to pObject (a local or global reference; null stays empty).
    GlobalRef(JNIEnv* pEnv, jobject pObject);
    jobject Get() const { return mRef ? mRef->object : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }

private:
    struct Holder {
        jobject object = nullptr;
        ~Holder();
    };
    std::shared_ptr<Holder> mRef;
};

// Pushes a local-reference frame; pops it (freeing every local reference made inside) when it goes.
class LocalFrame {
public:
    explicit LocalFrame(JNIEnv* pEnv, int pCapacity = 16);
    ~LocalFrame();
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;
    bool Ok() const { return mPushed; }

private:
    JNIEnv* mEnv;
    bool mPushed;
};

// One boxed argument of a call.
class JavaArg {
public:
    enum class Kind { String, Int, Long, Float, Bool, Object, Map };

    static JavaArg String(std::string pValue);
    static JavaArg Int(int32_t pValue);
    static JavaArg Long(int64_t pValue);
    static JavaArg Float(float pValue);
    static JavaArg Bool(bool pValue);
    // An object passed as the named type ("com/example/Listener": the interface the parameter declares).
    static JavaArg Object(const GlobalRef& pObject, std::string pTypeName);
    // A new java.util.HashMap filled with one put(key, value) per entry.
    static JavaArg Map(std::map<std::string, std::string> pValue);

    Kind GetKind() const { return mKind; }
    // The JNI type descriptor of the parameter ("I", "Ljava/lang/String;").
    std::string Descriptor() const;
    // The Java value; strings and maps become local references of the current frame. Null with an exception
    // pending when building it failed.
    std::optional<jvalue> ToJava(JNIEnv* pEnv) const;

private:
    Kind mKind = Kind::Int;
    std::string mText;
    int64_t mInteger = 0;
    float mFloat = 0;
    GlobalRef mObject;
    std::map<std::string, std::string> mMap;
};

enum class JavaReturn { Void, Bool, Int, Long, Float, String, Object };

// The result of a call: ok false when it failed (then the value is false, 0 or empty).
struct JavaResult {
    bool ok = false;
    bool boolValue = false;
    int64_t integer = 0;
    float floatValue = 0;
    std::string text;
    GlobalRef object;
};

// Text across the boundary: UTF-8 here, UTF-16 in Java (so any character survives, not only modified UTF-8).
jstring NewJavaString(JNIEnv* pEnv, std::string_view pUtf8);
std::string FromJavaString(JNIEnv* pEnv, jstring pText);

// True (and logs "Java error in <what>: <throwable>" at error level, clearing it) when an exception is pending.
bool CheckAndClearException(JNIEnv* pEnv, std::string_view pWhat);
// The pending exception's description, cleared; empty when none is pending.
std::string TakeException(JNIEnv* pEnv);

// A loaded Java class.
class JavaClass {
public:
    // Empty when the class cannot be found: the Java error is logged, or put in pError when that is given.
    static JavaClass Find(const std::string& pName, std::string* pError = nullptr);
    explicit operator bool() const { return static_cast<bool>(mClass); }
    jclass Get() const { return static_cast<jclass>(mClass.Get()); }
    const std::string& Name() const { return mName; }

    JavaResult CallStatic(const std::string& pMethod, JavaReturn pReturn, std::initializer_list<JavaArg> pArgs = {},
                          const std::string& pReturnType = {}) const;
    // As CallStatic, the Java error put in pError instead of the log.
    JavaResult CallStaticQuiet(const std::string& pMethod, JavaReturn pReturn, std::initializer_list<JavaArg> pArgs,
                               const std::string& pReturnType, std::string& pError) const;
    // A new instance through the constructor taking the arguments.
    GlobalRef New(std::initializer_list<JavaArg> pArgs = {}) const;
    // Binds native methods of the class; false (logged) when one is missing or has another signature.
    bool RegisterNatives(const std::vector<JNINativeMethod>& pMethods) const;

private:
    GlobalRef mClass;
    std::string mName;
};

// A Java object to call methods on.
class JavaObject {
public:
    JavaObject() = default;
    explicit JavaObject(GlobalRef pObject) : mObject(std::move(pObject)) {}
    explicit operator bool() const { return static_cast<bool>(mObject); }
    const GlobalRef& Ref() const { return mObject; }

    // pReturnType is the class for String/Object returns with slashes (default java/lang/String, java/lang/Object),
    // or an array descriptor ("[Ljava/lang/String;").
    JavaResult Call(const std::string& pMethod, JavaReturn pReturn, std::initializer_list<JavaArg> pArgs = {},
                    const std::string& pReturnType = {}) const;
    void CallVoid(const std::string& pMethod, std::initializer_list<JavaArg> pArgs = {}) const;
    bool CallBool(const std::string& pMethod, std::initializer_list<JavaArg> pArgs = {}) const;
    int32_t CallInt(const std::string& pMethod, std::initializer_list<JavaArg> pArgs = {}) const;
    std::string CallString(const std::string& pMethod, std::initializer_list<JavaArg> pArgs = {}) const;

private:
    GlobalRef mObject;
};

} // namespace engine::java
