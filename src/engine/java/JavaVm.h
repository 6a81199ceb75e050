// The process's Java virtual machine: libjvm loaded at run time and a VM created, or a VM handed in by
// JNI_OnLoad; per-thread environments, attached on first use and detached when the thread ends.
#pragma once

#include <jni.h>

#include <filesystem>
#include <string>
#include <vector>

namespace engine::java {

struct JvmOptions {
    // Joined with ':' into -Djava.class.path.
    std::vector<std::filesystem::path> classPath;
    // Further VM options ("-Xcheck:jni", "-Xrs", "-Dkey=value").
    std::vector<std::string> options;
};

class JavaVm {
public:
    // libjvm.so under $JAVA_HOME when it is set (and only there), else under the default JDK path.
    // Empty when none exists; pSearched then names where it looked.
    static std::filesystem::path FindLibJvm(std::string* pSearched = nullptr);

    // Loads libjvm and creates the VM. One VM per process: a second Start answers true without changing it.
    // False with the reason in pError when there is no Java runtime or the VM does not start.
    static bool Start(const JvmOptions& pOptions, std::string* pError = nullptr);
    // Uses a VM the host created (JNI_OnLoad). pEnv is the loading thread's environment; classes are then looked
    // up through the class loader of pAnchorClass (native threads cannot see the app's classes otherwise).
    static void Adopt(JavaVM* pVm, JNIEnv* pEnv, const char* pAnchorClass);
    static bool IsRunning();
    static JavaVM* Vm();

    // The calling thread's environment, attaching the thread when needed; null when no VM runs.
    static JNIEnv* Env();

    // The class by its binary name with slashes ("com/example/Foo"); a new local reference or null with the
    // Java error pending (the caller checks and clears it).
    static jclass FindClass(JNIEnv* pEnv, const char* pName);
};

} // namespace engine::java
