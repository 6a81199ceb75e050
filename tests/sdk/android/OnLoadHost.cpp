// Plays the app's part on a device: a process that owns a JVM (started over raw JNI, linking nothing of the game)
// whose Java code loads the game's library with System.loadLibrary; then runs the library's probe.
// Usage: qb_jni_onload_host LIBRARY_PATH CLASS_PATH
#include <dlfcn.h>
#include <jni.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {
int Fail(const std::string& pWhy) {
    std::fprintf(stderr, "host: %s\n", pWhy.c_str());
    return 1;
}
} // namespace

int main(int argc, char** argv) {
    if (argc != 3) return Fail("usage: qb_jni_onload_host LIBRARY_PATH CLASS_PATH");
    const std::filesystem::path library = std::filesystem::absolute(argv[1]);
    const char* home = std::getenv("JAVA_HOME");
    std::filesystem::path libJvm =
        std::filesystem::path(home && *home ? home : "/usr/lib/jvm/default-java") / "lib/server/libjvm.so";
    void* jvm = dlopen(libJvm.c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (!jvm) return Fail(dlerror());
    auto create = reinterpret_cast<jint (*)(JavaVM**, void**, void*)>(dlsym(jvm, "JNI_CreateJavaVM"));
    if (!create) return Fail("no JNI_CreateJavaVM");

    std::string classPath = std::string("-Djava.class.path=") + argv[2];
    std::string libraryPath = "-Djava.library.path=" + library.parent_path().string();
    JavaVMOption options[] = {{const_cast<char*>(classPath.c_str()), nullptr},
                              {const_cast<char*>(libraryPath.c_str()), nullptr},
                              {const_cast<char*>("-Xcheck:jni"), nullptr},
                              {const_cast<char*>("-Xrs"), nullptr}};
    JavaVMInitArgs args{JNI_VERSION_10, 4, options, JNI_FALSE};
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    if (create(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) return Fail("the JVM did not start");

    // The library's name without "lib" and ".so", as System.loadLibrary takes it.
    std::string name = library.stem().string().substr(3);
    jclass glue = env->FindClass("quenbrollet/orv/AndroidGlue");
    if (!glue) return Fail("no glue class");
    jmethodID load = env->GetStaticMethodID(glue, "loadLibrary", "(Ljava/lang/String;)V");
    jstring javaName = env->NewStringUTF(name.c_str());
    env->CallStaticVoidMethod(glue, load, javaName);
    if (env->ExceptionCheck()) {
        env->ExceptionDescribe();
        return Fail("System.loadLibrary(" + name + ") failed");
    }
    env->DeleteLocalRef(javaName);
    env->DeleteLocalRef(glue);

    // The library the JVM loaded, not a second copy.
    void* game = dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!game) return Fail("the JVM did not load " + library.string());
    auto probe = reinterpret_cast<int (*)()>(dlsym(game, "QbAndroidOnLoadProbe"));
    if (!probe) return Fail("no probe in the library");
    return probe();
}
