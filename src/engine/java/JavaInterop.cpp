/*
 * Calls Java methods and constructors over JNI by name, with arguments given as C++ values. Each
 * JavaArg supplies both its part of the method signature and its jvalue; Invoke joins the parts,
 * looks the method up, makes the call and turns the result into C++ data or a GlobalRef. A pending
 * Java exception is cleared and turned into text, which goes to the log or to a string of the
 * caller. Local references live in a LocalFrame that ends with the call, so what outlives it is
 * converted or made global first.
 */
#include "engine/java/JavaInterop.h"

#include <functional>

#include "engine/core/Log.h"
#include "engine/java/JavaVm.h"

namespace engine::java {

namespace {

// Appends one code point as one to four bytes, six bits in each byte after the first. U+20AC takes
// three: E2 82 AC. Surrogates are not checked here; Utf16ToUtf8 replaces lone ones before calling.
void AppendUtf8(std::string& pOut, char32_t pCode) {
    if (pCode < 0x80) {
        pOut += static_cast<char>(pCode);
    } else if (pCode < 0x800) {
        pOut += static_cast<char>(0xC0 | (pCode >> 6));
        pOut += static_cast<char>(0x80 | (pCode & 0x3F));
    } else if (pCode < 0x10000) {
        pOut += static_cast<char>(0xE0 | (pCode >> 12));
        pOut += static_cast<char>(0x80 | ((pCode >> 6) & 0x3F));
        pOut += static_cast<char>(0x80 | (pCode & 0x3F));
    } else {
        pOut += static_cast<char>(0xF0 | (pCode >> 18));
        pOut += static_cast<char>(0x80 | ((pCode >> 12) & 0x3F));
        pOut += static_cast<char>(0x80 | ((pCode >> 6) & 0x3F));
        pOut += static_cast<char>(0x80 | (pCode & 0x3F));
    }
}

// Decodes UTF-8; a malformed sequence becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view pText) {
    std::u16string out;
    // Enough for any input, since UTF-16 never needs more units than UTF-8 needs bytes.
    out.reserve(pText.size());
    size_t i = 0;
    while (i < pText.size()) {
        auto byte = static_cast<unsigned char>(pText[i]);
        // Number of continuation bytes announced by the high bits of the lead byte. It is -1 for a
        // byte that cannot start a sequence, such as a stray continuation byte.
        int extra = byte < 0x80 ? 0 : (byte >> 5) == 0x6 ? 1 : (byte >> 4) == 0xE ? 2 : (byte >> 3) == 0x1E ? 3 : -1;
        char32_t code = extra == 0 ? byte : extra == 1 ? (byte & 0x1F) : extra == 2 ? (byte & 0x0F) : (byte & 0x07);
        // A sequence cut off by the end of the text is malformed, and this test also keeps the
        // loop below from reading past the end.
        bool valid = extra >= 0 && i + extra < pText.size();
        for (int k = 1; valid && k <= extra; ++k) {
            auto next = static_cast<unsigned char>(pText[i + k]);
            if ((next & 0xC0) != 0x80) valid = false;
            code = (code << 6) | (next & 0x3F);
        }
        // Refuses overlong forms, surrogates and values above U+10FFFF. C0 80 has the right bit
        // pattern but decodes to 0, which fits in one byte, so it is malformed.
        if (valid && ((extra == 1 && code < 0x80) || (extra == 2 && code < 0x800) || (extra == 3 && code < 0x10000) ||
                      code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)))
            valid = false;
        if (!valid) {
            out += u'\uFFFD';
            // Only one byte is skipped, so a good character right after a bad lead byte survives:
            // E2 41 gives U+FFFD and then "A". A cut-off E2 82 at the end gives two U+FFFD.
            ++i;
            continue;
        }
        i += extra + 1;
        if (code >= 0x10000) {
            // Splits the remaining 20 bits over a surrogate pair. U+1F600 leaves F600, whose upper
            // ten bits are 3D and lower ten 200, giving D83D DE00.
            code -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (code >> 10));
            out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
        } else {
            out += static_cast<char16_t>(code);
        }
    }
    return out;
}

// The reverse of Utf8ToUtf16. Surrogate pairs are joined into one code point, and a surrogate
// without its partner becomes U+FFFD, so the result is valid UTF-8.
std::string Utf16ToUtf8(const std::u16string& pText) {
    std::string out;
    out.reserve(pText.size());
    for (size_t i = 0; i < pText.size(); ++i) {
        char32_t unit = pText[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < pText.size() && pText[i + 1] >= 0xDC00 &&
            pText[i + 1] <= 0xDFFF) {
            AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (pText[i + 1] - 0xDC00));
            // The low half was used as well; the loop itself steps over the high half.
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            AppendUtf8(out, 0xFFFD);
        } else {
            AppendUtf8(out, unit);
        }
    }
    return out;
}

// toString of a Java object; "?" when that fails too.
std::string Describe(JNIEnv* pEnv, jobject pObject) {
    // No exception may be pending on entry, because JNI allows hardly any calls while one is.
    if (!pObject) return "null";
    jclass objectClass = pEnv->FindClass("java/lang/Object");
    jmethodID toString = pEnv->GetMethodID(objectClass, "toString", "()Ljava/lang/String;");
    auto text = static_cast<jstring>(pEnv->CallObjectMethod(pObject, toString));
    pEnv->DeleteLocalRef(objectClass);
    // toString is Java code and may throw itself. That second exception is dropped so that it does
    // not disturb the caller's next JNI call.
    if (pEnv->ExceptionCheck()) {
        pEnv->ExceptionClear();
        return "?";
    }
    std::string result = FromJavaString(pEnv, text);
    pEnv->DeleteLocalRef(text);
    return result;
}

std::string ClassNameOf(JNIEnv* pEnv, jobject pObject) {
    jclass type = pEnv->GetObjectClass(pObject);
    jclass classClass = pEnv->FindClass("java/lang/Class");
    jmethodID getName = pEnv->GetMethodID(classClass, "getName", "()Ljava/lang/String;");
    // The jclass is itself a Java object of type Class, so getName is called on it. The name comes
    // back with dots, as in java.util.HashMap.
    auto name = static_cast<jstring>(pEnv->CallObjectMethod(type, getName));
    std::string result = pEnv->ExceptionCheck() ? "?" : FromJavaString(pEnv, name);
    pEnv->ExceptionClear();
    pEnv->DeleteLocalRef(name);
    pEnv->DeleteLocalRef(classClass);
    pEnv->DeleteLocalRef(type);
    return result;
}

// Where a failed call's error goes: the log, or a text the caller reports itself.
struct ErrorSink {
    std::string* text = nullptr;
    void Report(const std::string& pLine) const {
        // A given text is overwritten, not appended to, and is left alone while nothing fails.
        if (text)
            *text = pLine;
        else
            engine::Log::Error(pLine);
    }
};

// The order matters: the exception is fetched while pending, then cleared, and only then asked for
// its text, which takes further JNI calls. Call it only when an exception is pending.
std::string DescribePending(JNIEnv* pEnv) {
    jthrowable error = pEnv->ExceptionOccurred();
    pEnv->ExceptionClear();
    std::string text = Describe(pEnv, error);
    pEnv->DeleteLocalRef(error);
    return text;
}

// Returns true when there was an exception, which is then cleared and reported. pWhat is a
// function so that the text is built only on failure.
bool CheckAndClear(JNIEnv* pEnv, const std::function<std::string()>& pWhat, ErrorSink pSink = {}) {
    if (!pEnv->ExceptionCheck()) return false;
    // Taken before pWhat() runs, because pWhat may make JNI calls of its own (ClassNameOf) and
    // those need the exception cleared.
    std::string description = DescribePending(pEnv);
    pSink.Report("Java error in " + pWhat() + ": " + description);
    return true;
}

std::string ReturnDescriptor(JavaReturn pReturn, const std::string& pType) {
    switch (pReturn) {
    case JavaReturn::Void:
        return "V";
    case JavaReturn::Bool:
        return "Z";
    case JavaReturn::Int:
        return "I";
    case JavaReturn::Long:
        return "J";
    case JavaReturn::Float:
        return "F";
    case JavaReturn::String:
        // JNI matches the declared return type exactly, so a method declared to return another
        // type needs pType. The value is still read as a jstring, so the object returned must be a
        // String.
        return "L" + (pType.empty() ? std::string("java/lang/String") : pType) + ";";
    case JavaReturn::Object:
        // An array type such as "[I" is already a full descriptor. A class name such as
        // "java/util/List" still needs wrapping, to "Ljava/util/List;".
        if (!pType.empty() && pType[0] == '[') return pType;
        return "L" + (pType.empty() ? std::string("java/lang/Object") : pType) + ";";
    }
    return "V";
}

// An Int and a String argument with return "V" give "(ILjava/lang/String;)V".
std::string Signature(std::initializer_list<JavaArg> pArgs, const std::string& pReturn) {
    std::string signature = "(";
    for (const JavaArg& arg : pArgs)
        signature += arg.Descriptor();
    return signature + ")" + pReturn;
}

struct HashMapClass {
    GlobalRef type;
    jmethodID constructor = nullptr;
    jmethodID put = nullptr;
};

const HashMapClass* HashMapOf(JNIEnv* pEnv) {
    // Looked up once, on first use, and kept for the life of the process. A failed lookup is kept
    // too, and then every call returns null.
    static const HashMapClass sHashMap = [pEnv] {
        HashMapClass found;
        jclass type = pEnv->FindClass("java/util/HashMap");
        if (!type) {
            pEnv->ExceptionClear();
            return found;
        }
        // FindClass gives a local reference that ends with the current frame, so the cached class
        // has to be global.
        found.type = GlobalRef(pEnv, type);
        found.constructor = pEnv->GetMethodID(type, "<init>", "(I)V");
        found.put = pEnv->GetMethodID(type, "put", "(Ljava/lang/Object;Ljava/lang/Object;)Ljava/lang/Object;");
        pEnv->DeleteLocalRef(type);
        return found;
    }();
    return sHashMap.put ? &sHashMap : nullptr;
}

// One call: a method of pTarget (instance) or of pStaticClass (static), by name and argument kinds.
JavaResult Invoke(jobject pTarget, jclass pStaticClass, const std::function<std::string()>& pOwner,
                  const std::string& pMethod, JavaReturn pReturn, std::initializer_list<JavaArg> pArgs,
                  const std::string& pReturnType, ErrorSink pSink = {}) {
    JavaResult result;
    // Built before the checks so that their error lines can name the full method.
    const std::string signature = Signature(pArgs, ReturnDescriptor(pReturn, pReturnType));
    JNIEnv* env = JavaVm::Env();
    if (!env) {
        pSink.Report("Java call " + pMethod + signature + " without a Java VM");
        return result;
    }
    if (!pTarget && !pStaticClass) {
        pSink.Report("Java call " + pMethod + signature + " on a null object");
        return result;
    }
    // Asks for the owner's name only when an error is reported; for an instance call that takes
    // several JNI calls.
    auto what = [&] { return pOwner() + "." + pMethod + signature; };
    // Releases the local references made below on every return path. Without it they would pile up
    // on a native thread that does not return to Java between calls.
    LocalFrame frame(env, 8 + static_cast<int>(pArgs.size()));
    if (!frame.Ok()) {
        // A failed push leaves an OutOfMemoryError pending, which must not stay behind for the
        // next JNI call.
        CheckAndClear(env, what, pSink);
        return result;
    }
    jmethodID method = nullptr;
    if (pStaticClass) {
        method = env->GetStaticMethodID(pStaticClass, pMethod.c_str(), signature.c_str());
    } else {
        jclass type = env->GetObjectClass(pTarget);
        // Looked up on the object's runtime class, which also finds inherited methods.
        method = env->GetMethodID(type, pMethod.c_str(), signature.c_str());
    }
    // A wrong name or signature shows up here as a pending NoSuchMethodError.
    if (CheckAndClear(env, what, pSink) || !method) return result;
    std::vector<jvalue> values;
    values.reserve(pArgs.size());
    for (const JavaArg& arg : pArgs) {
        std::optional<jvalue> value = arg.ToJava(env);
        if (!value) {
            // An argument can fail with no exception pending, as when HashMap was not found and
            // its error already cleared. That case gets a line of its own.
            if (!CheckAndClear(env, what, pSink)) pSink.Report("Java error in " + what() + ": argument not built");
            return result;
        }
        values.push_back(*value);
    }
    // The call variants ending in A take an array of jvalue, which allows an argument list whose
    // length and kinds are known only at run time.
    const jvalue* argv = values.data();
    jobject object = nullptr;
    switch (pReturn) {
    case JavaReturn::Void:
        pStaticClass ? env->CallStaticVoidMethodA(pStaticClass, method, argv)
                     : env->CallVoidMethodA(pTarget, method, argv);
        break;
    case JavaReturn::Bool:
        result.boolValue = (pStaticClass ? env->CallStaticBooleanMethodA(pStaticClass, method, argv)
                                         : env->CallBooleanMethodA(pTarget, method, argv)) == JNI_TRUE;
        break;
    case JavaReturn::Int:
        // Int and Long share the integer field; the function called must still match the return
        // type in the signature.
        result.integer = pStaticClass ? env->CallStaticIntMethodA(pStaticClass, method, argv)
                                      : env->CallIntMethodA(pTarget, method, argv);
        break;
    case JavaReturn::Long:
        result.integer = pStaticClass ? env->CallStaticLongMethodA(pStaticClass, method, argv)
                                      : env->CallLongMethodA(pTarget, method, argv);
        break;
    case JavaReturn::Float:
        result.floatValue = pStaticClass ? env->CallStaticFloatMethodA(pStaticClass, method, argv)
                                         : env->CallFloatMethodA(pTarget, method, argv);
        break;
    case JavaReturn::String:
    case JavaReturn::Object:
        object = pStaticClass ? env->CallStaticObjectMethodA(pStaticClass, method, argv)
                              : env->CallObjectMethodA(pTarget, method, argv);
        break;
    }
    // Must come before the returned value is used, since it means nothing after an exception. An
    // empty result drops whatever was stored above.
    if (CheckAndClear(env, what, pSink)) return JavaResult{};
    // A Java null becomes an empty text with ok still set.
    if (pReturn == JavaReturn::String) result.text = FromJavaString(env, static_cast<jstring>(object));
    // The local reference ends with the frame when this function returns, so the global one is
    // taken here.
    if (pReturn == JavaReturn::Object) result.object = GlobalRef(env, object);
    result.ok = true;
    return result;
}

} // namespace

GlobalRef::GlobalRef(JNIEnv* pEnv, jobject pObject) {
    // A null object gives an empty handle without a holder.
    if (!pObject) return;
    // The holder is shared, so the Java reference is deleted once, when its last owner goes.
    mRef = std::make_shared<Holder>();
    mRef->object = pEnv->NewGlobalRef(pObject);
}

GlobalRef::Holder::~Holder() {
    if (!object) return;
    // The environment is asked for again because a JNIEnv belongs to one thread, and the last
    // owner may go on another than the one that made the reference.
    if (JNIEnv* env = JavaVm::Env()) env->DeleteGlobalRef(object);
}

LocalFrame::LocalFrame(JNIEnv* pEnv, int pCapacity) : mEnv(pEnv), mPushed(pEnv->PushLocalFrame(pCapacity) == 0) {}

LocalFrame::~LocalFrame() {
    // Popped only if the push succeeded; otherwise this would end a frame belonging to someone
    // else. Nothing is carried out of the frame, so results must be converted or made global
    // before it ends.
    if (mPushed) mEnv->PopLocalFrame(nullptr);
}

JavaArg JavaArg::String(std::string pValue) {
    JavaArg arg;
    arg.mKind = Kind::String;
    arg.mText = std::move(pValue);
    return arg;
}

JavaArg JavaArg::Int(int32_t pValue) {
    JavaArg arg;
    arg.mKind = Kind::Int;
    arg.mInteger = pValue;
    return arg;
}

JavaArg JavaArg::Long(int64_t pValue) {
    JavaArg arg;
    arg.mKind = Kind::Long;
    arg.mInteger = pValue;
    return arg;
}

JavaArg JavaArg::Float(float pValue) {
    JavaArg arg;
    arg.mKind = Kind::Float;
    arg.mFloat = pValue;
    return arg;
}

JavaArg JavaArg::Bool(bool pValue) {
    JavaArg arg;
    arg.mKind = Kind::Bool;
    // Int, Long and Bool share mInteger; mKind decides how it is read back.
    arg.mInteger = pValue ? 1 : 0;
    return arg;
}

JavaArg JavaArg::Object(const GlobalRef& pObject, std::string pTypeName) {
    JavaArg arg;
    arg.mKind = Kind::Object;
    arg.mObject = pObject;
    // For an object, mText holds the class name for the signature. It must be the parameter type
    // the Java method declares, with slashes, even when the object's own class is a subclass.
    arg.mText = std::move(pTypeName);
    return arg;
}

JavaArg JavaArg::Map(std::map<std::string, std::string> pValue) {
    JavaArg arg;
    arg.mKind = Kind::Map;
    arg.mMap = std::move(pValue);
    return arg;
}

std::string JavaArg::Descriptor() const {
    switch (mKind) {
    case Kind::String:
        return "Ljava/lang/String;";
    case Kind::Int:
        return "I";
    case Kind::Long:
        return "J";
    case Kind::Float:
        return "F";
    case Kind::Bool:
        return "Z";
    case Kind::Object:
        return "L" + mText + ";";
    case Kind::Map:
        // The Java method must declare its parameter as HashMap; one declared as Map does not
        // match this signature.
        return "Ljava/util/HashMap;";
    }
    return "V";
}

// Strings and maps come back as local references, so the caller needs a LocalFrame around the
// call. An empty result means the value could not be built, with or without an exception pending.
std::optional<jvalue> JavaArg::ToJava(JNIEnv* pEnv) const {
    jvalue value{};
    switch (mKind) {
    case Kind::String:
        value.l = NewJavaString(pEnv, mText);
        if (!value.l) return std::nullopt;
        break;
    case Kind::Int:
        value.i = static_cast<jint>(mInteger);
        break;
    case Kind::Long:
        value.j = static_cast<jlong>(mInteger);
        break;
    case Kind::Float:
        value.f = mFloat;
        break;
    case Kind::Bool:
        value.z = mInteger ? JNI_TRUE : JNI_FALSE;
        break;
    case Kind::Object:
        value.l = mObject.Get();
        break;
    case Kind::Map: {
        const HashMapClass* hashMap = HashMapOf(pEnv);
        if (!hashMap) return std::nullopt;
        // The argument is HashMap's initial capacity, large enough to avoid growing at the default
        // load factor of 0.75. Three entries ask for 7, which becomes 8 and holds 6 before
        // growing.
        jobject map = pEnv->NewObject(static_cast<jclass>(hashMap->type.Get()), hashMap->constructor,
                                      static_cast<jint>(mMap.size() * 2 + 1));
        if (!map || pEnv->ExceptionCheck()) return std::nullopt;
        for (auto& [key, entry] : mMap) {
            jstring javaKey = NewJavaString(pEnv, key);
            jstring javaValue = NewJavaString(pEnv, entry);
            if (!javaKey || !javaValue) return std::nullopt;
            jobject previous = pEnv->CallObjectMethod(map, hashMap->put, javaKey, javaValue);
            if (pEnv->ExceptionCheck()) return std::nullopt;
            // Released for each entry, because the frame is sized by the number of arguments and a
            // map may hold far more entries. On the failure paths the frame releases them.
            pEnv->DeleteLocalRef(previous);
            pEnv->DeleteLocalRef(javaValue);
            pEnv->DeleteLocalRef(javaKey);
        }
        value.l = map;
        break;
    }
    }
    return value;
}

// Goes through UTF-16 because NewStringUTF expects modified UTF-8, which encodes zero characters
// and those above U+FFFF differently. Null means the string could not be created.
jstring NewJavaString(JNIEnv* pEnv, std::string_view pUtf8) {
    std::u16string units = Utf8ToUtf16(pUtf8);
    return pEnv->NewString(reinterpret_cast<const jchar*>(units.data()), static_cast<jsize>(units.size()));
}

std::string FromJavaString(JNIEnv* pEnv, jstring pText) {
    if (!pText) return {};
    jsize length = pEnv->GetStringLength(pText);
    std::u16string units(static_cast<size_t>(length), u'\0');
    // Copies the units into our own buffer, so there is nothing to release afterwards.
    pEnv->GetStringRegion(pText, 0, length, reinterpret_cast<jchar*>(units.data()));
    return Utf16ToUtf8(units);
}

bool CheckAndClearException(JNIEnv* pEnv, std::string_view pWhat) {
    return CheckAndClear(pEnv, [pWhat] { return std::string(pWhat); });
}

// Returns the exception's text and clears it; empty when none is pending.
std::string TakeException(JNIEnv* pEnv) { return pEnv->ExceptionCheck() ? DescribePending(pEnv) : std::string(); }

JavaClass JavaClass::Find(const std::string& pName, std::string* pError) {
    JavaClass found;
    ErrorSink sink{pError};
    JNIEnv* env = JavaVm::Env();
    if (!env) {
        sink.Report("Java class " + pName + " looked up without a Java VM");
        return found;
    }
    LocalFrame frame(env, 4);
    jclass type = JavaVm::FindClass(env, pName.c_str());
    if (CheckAndClear(
            env, [&] { return "the lookup of class " + pName; }, sink))
        return found;
    if (!type) {
        sink.Report("Java class " + pName + " not found");
        return found;
    }
    // Made global so that the class stays usable after the frame ends and on other threads.
    found.mClass = GlobalRef(env, type);
    found.mName = pName;
    return found;
}

JavaResult JavaClass::CallStatic(const std::string& pMethod, JavaReturn pReturn, std::initializer_list<JavaArg> pArgs,
                                 const std::string& pReturnType) const {
    if (!mClass) {
        engine::Log::Error("Java call " + pMethod + " on a class that was not found");
        return {};
    }
    return Invoke(
        nullptr, Get(), [this] { return mName; }, pMethod, pReturn, pArgs, pReturnType);
}

// Like CallStatic, but a failure goes to pError instead of the log. pError is not touched on
// success, so test the result's ok rather than the text.
JavaResult JavaClass::CallStaticQuiet(const std::string& pMethod, JavaReturn pReturn,
                                      std::initializer_list<JavaArg> pArgs, const std::string& pReturnType,
                                      std::string& pError) const {
    if (!mClass) {
        pError = "Java call " + pMethod + " on a class that was not found";
        return {};
    }
    return Invoke(
        nullptr, Get(), [this] { return mName; }, pMethod, pReturn, pArgs, pReturnType, ErrorSink{&pError});
}

GlobalRef JavaClass::New(std::initializer_list<JavaArg> pArgs) const {
    JNIEnv* env = JavaVm::Env();
    if (!env || !mClass) {
        engine::Log::Error("Java: new " + mName + " without a Java VM or class");
        return {};
    }
    const std::string signature = Signature(pArgs, "V");
    auto what = [&] { return "new " + mName + signature; };
    LocalFrame frame(env, 8 + static_cast<int>(pArgs.size()));
    // JNI treats a constructor as a method named <init> that returns void, hence the "V" above.
    jmethodID constructor = env->GetMethodID(Get(), "<init>", signature.c_str());
    if (CheckAndClear(env, what) || !constructor) return {};
    std::vector<jvalue> values;
    for (const JavaArg& arg : pArgs) {
        std::optional<jvalue> value = arg.ToJava(env);
        if (!value) {
            CheckAndClear(env, what);
            return {};
        }
        values.push_back(*value);
    }
    jobject object = env->NewObjectA(Get(), constructor, values.data());
    if (CheckAndClear(env, what)) return {};
    // The global reference is made before the frame's destructor releases the local one.
    return GlobalRef(env, object);
}

bool JavaClass::RegisterNatives(const std::vector<JNINativeMethod>& pMethods) const {
    JNIEnv* env = JavaVm::Env();
    if (!env || !mClass) return false;
    jint status = env->RegisterNatives(Get(), pMethods.data(), static_cast<jint>(pMethods.size()));
    if (CheckAndClearException(env, "the native methods of " + mName)) return false;
    if (status != JNI_OK) {
        engine::Log::Error("Java: native methods of " + mName + " not registered (" + std::to_string(status) + ")");
        return false;
    }
    return true;
}

JavaResult JavaObject::Call(const std::string& pMethod, JavaReturn pReturn, std::initializer_list<JavaArg> pArgs,
                            const std::string& pReturnType) const {
    jobject target = mObject.Get();
    // Run only when Invoke reports an error, so a successful call does not pay for the class name.
    auto owner = [target] {
        JNIEnv* env = JavaVm::Env();
        return env && target ? ClassNameOf(env, target) : std::string("null");
    };
    if (!target) {
        engine::Log::Error("Java call " + pMethod + " on a null object");
        return {};
    }
    return Invoke(target, nullptr, owner, pMethod, pReturn, pArgs, pReturnType);
}

void JavaObject::CallVoid(const std::string& pMethod, std::initializer_list<JavaArg> pArgs) const {
    Call(pMethod, JavaReturn::Void, pArgs);
}

bool JavaObject::CallBool(const std::string& pMethod, std::initializer_list<JavaArg> pArgs) const {
    // A failed call is logged but looks like an ordinary value here, as in the two functions
    // below. Use Call and its ok where the difference matters.
    return Call(pMethod, JavaReturn::Bool, pArgs).boolValue;
}

int32_t JavaObject::CallInt(const std::string& pMethod, std::initializer_list<JavaArg> pArgs) const {
    // Loses nothing, since the value was stored from a 32-bit jint.
    return static_cast<int32_t>(Call(pMethod, JavaReturn::Int, pArgs).integer);
}

std::string JavaObject::CallString(const std::string& pMethod, std::initializer_list<JavaArg> pArgs) const {
    return Call(pMethod, JavaReturn::String, pArgs).text;
}

} // namespace engine::java
