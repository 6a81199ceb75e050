/*
 * Keeps the process's one JavaVM pointer and hands each calling thread its own JNIEnv. The pointer
 * comes either from Start, which loads libjvm and creates a VM, or from Adopt, which takes one
 * that already runs; both hold the same mutex, while readers load the atomic without it. Env
 * attaches a thread on demand and a thread-local object detaches it at thread exit. FindClass goes
 * through the class loader captured by Adopt when there is one; that loader is a plain global, so
 * Adopt has to finish before other threads look up classes.
 */
#include "engine/java/JavaVm.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdlib>
#include <mutex>

#include "engine/core/Log.h"

namespace engine::java {

namespace {

using CreateJavaVmFn = jint(JNICALL*)(JavaVM**, void**, void*);

constexpr const char* kDefaultJdk = "/usr/lib/jvm/default-java";

// Held across the whole of Start, so two concurrent calls cannot both see a null gVm and each
// create a VM.
std::mutex gStartMutex;
std::atomic<JavaVM*> gVm{nullptr};
// Global reference to the class loader that sees the app's classes (adopted VMs only).
jobject gClassLoader = nullptr;
jmethodID gLoadClass = nullptr;

// Detaches a thread that this layer attached when the thread ends.
struct ThreadAttachment {
    // Set only by Env after it attached the thread itself. Java's own threads and the one that
    // created the VM keep false, so they are not detached here.
    bool attached = false;
    ~ThreadAttachment() {
        if (JavaVM* vm = gVm.load(); attached && vm) vm->DetachCurrentThread();
    }
};
thread_local ThreadAttachment tAttachment;

std::filesystem::path LibJvmUnder(const std::filesystem::path& pHome) {
    for (const char* relative : {"lib/server/libjvm.so", "jre/lib/amd64/server/libjvm.so"}) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(pHome / relative, ec)) return pHome / relative;
    }
    return {};
}

} // namespace

std::filesystem::path JavaVm::FindLibJvm(std::string* pSearched) {
    const char* home = std::getenv("JAVA_HOME");
    std::filesystem::path where = (home && *home) ? std::filesystem::path(home) : std::filesystem::path(kDefaultJdk);
    if (pSearched)
        *pSearched =
            (home && *home) ? "JAVA_HOME (" + where.string() + ")" : "the default JDK (" + where.string() + ")";
    return LibJvmUnder(where);
}

bool JavaVm::Start(const JvmOptions& pOptions, std::string* pError) {
    std::lock_guard lock(gStartMutex);
    if (gVm.load()) return true;
    auto fail = [&](std::string pReason) {
        if (pError) *pError = std::move(pReason);
        return false;
    };
    std::string searched;
    std::filesystem::path libJvm = FindLibJvm(&searched);
    if (libJvm.empty()) return fail("no Java runtime: no libjvm.so under " + searched);
    // Kept loaded for the life of the process: the VM cannot be unloaded.
    void* handle = dlopen(libJvm.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (!handle) return fail("no Java runtime: " + std::string(dlerror()));
    auto create = reinterpret_cast<CreateJavaVmFn>(dlsym(handle, "JNI_CreateJavaVM"));
    if (!create) return fail("no Java runtime: " + libJvm.string() + " has no JNI_CreateJavaVM");

    // Owns the characters the optionString pointers refer to: it must be complete before the first
    // pointer is taken, as growing it could move the strings, and must outlive the create call.
    std::vector<std::string> texts;
    if (!pOptions.classPath.empty()) {
        std::string classPath = "-Djava.class.path=";
        for (size_t i = 0; i < pOptions.classPath.size(); ++i)
            classPath += (i ? ":" : "") + pOptions.classPath[i].string();
        texts.push_back(classPath);
    }
    texts.insert(texts.end(), pOptions.options.begin(), pOptions.options.end());
    std::vector<JavaVMOption> options(texts.size());
    for (size_t i = 0; i < texts.size(); ++i)
        options[i].optionString = texts[i].data();
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_10;
    args.nOptions = static_cast<jint>(options.size());
    args.options = options.data();
    // An option the VM does not know makes the start fail instead of being skipped.
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    jint status = create(&vm, reinterpret_cast<void**>(&env), &args);
    if (status != JNI_OK)
        return fail("the Java VM did not start (JNI_CreateJavaVM answered " + std::to_string(status) + ")");
    // The creating thread stays attached for the life of the process.
    gVm.store(vm);
    engine::Log::Info("Java VM started from " + libJvm.string());
    return true;
}

void JavaVm::Adopt(JavaVM* pVm, JNIEnv* pEnv, const char* pAnchorClass) {
    std::lock_guard lock(gStartMutex);
    gVm.store(pVm);
    if (!pEnv || !pAnchorClass) return;
    jclass anchor = pEnv->FindClass(pAnchorClass);
    // A failed lookup leaves an exception pending, which must be cleared before further JNI calls.
    if (!anchor || pEnv->ExceptionCheck()) {
        pEnv->ExceptionClear();
        engine::Log::Error(std::string("Java: anchor class ") + pAnchorClass +
                           " not found; using the system class loader");
        return;
    }
    jclass classClass = pEnv->FindClass("java/lang/Class");
    jmethodID getLoader = pEnv->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
    jobject loader = pEnv->CallObjectMethod(anchor, getLoader);
    // Classes of the bootstrap loader answer null here; gClassLoader then stays null and FindClass
    // uses the plain JNI lookup.
    if (pEnv->ExceptionCheck() || !loader) {
        pEnv->ExceptionClear();
    } else {
        jclass loaderClass = pEnv->FindClass("java/lang/ClassLoader");
        gLoadClass = pEnv->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
        // The local reference is valid only on this thread and until the native call returns,
        // hence the global one.
        gClassLoader = pEnv->NewGlobalRef(loader);
        pEnv->DeleteLocalRef(loaderClass);
        pEnv->DeleteLocalRef(loader);
    }
    pEnv->DeleteLocalRef(classClass);
    pEnv->DeleteLocalRef(anchor);
}

bool JavaVm::IsRunning() { return gVm.load() != nullptr; }

JavaVM* JavaVm::Vm() { return gVm.load(); }

JNIEnv* JavaVm::Env() {
    JavaVM* vm = gVm.load();
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    jint status = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_8);
    if (status == JNI_OK) return env;
    // Only a detached thread can be helped by attaching; other answers, such as an unsupported
    // version, are final.
    if (status != JNI_EDETACHED) return nullptr;
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) return nullptr;
    tAttachment.attached = true;
    return env;
}

jclass JavaVm::FindClass(JNIEnv* pEnv, const char* pName) {
    if (!gClassLoader) return pEnv->FindClass(pName);
    // loadClass expects dots where JNI uses slashes: com/example/Foo becomes com.example.Foo.
    std::string dotted(pName);
    for (char& c : dotted)
        if (c == '/') c = '.';
    jstring name = pEnv->NewStringUTF(dotted.c_str());
    auto found = static_cast<jclass>(pEnv->CallObjectMethod(gClassLoader, gLoadClass, name));
    pEnv->DeleteLocalRef(name);
    return found;
}

} // namespace engine::java
