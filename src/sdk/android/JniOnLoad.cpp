// Entry of the game's shared library on a device: the app's VM is kept, the receivers' methods are bound and the
// "android" bridge is registered (it then runs in that VM and starts none of its own).
#include <jni.h>

#include "engine/core/Log.h"
#include "engine/java/JavaVm.h"
#include "sdk/android/AndroidBridge.h"
#include "sdk/android/AndroidReceivers.h"

extern "C" JNIEXPORT jint JNI_OnLoad(JavaVM* pVm, void*) {
    JNIEnv* env = nullptr;
    if (pVm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
    engine::java::JavaVm::Adopt(pVm, env, AndroidReceivers::kGlueClass);
    if (!AndroidReceivers::RegisterNatives()) engine::Log::Error("JNI_OnLoad: the receivers' methods are not bound");
    RegisterAndroidBridge();
    return JNI_VERSION_1_6;
}
