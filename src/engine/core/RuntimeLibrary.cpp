/*
 * Opens a shared library and looks up its symbols, keeping the first failure as the error text;
 * after a failed load each lookup returns null.
 */
#include "engine/core/RuntimeLibrary.h"

#include <dlfcn.h>

namespace engine {

RuntimeLibrary::RuntimeLibrary(const char* pFile, const char* pWhat) : mFile(pFile), mWhat(pWhat) {
    // RTLD_NOW makes unresolved symbols fail here, not at a later call.
    mHandle = dlopen(pFile, RTLD_NOW | RTLD_LOCAL);
    if (!mHandle) {
        const char* reason = dlerror();
        mError = mWhat + " cannot be loaded (" + (reason ? reason : mFile) + ")";
    }
}

void* RuntimeLibrary::Find(const char* pName) {
    if (!mHandle) return nullptr;
    void* symbol = dlsym(mHandle, pName);
    if (!symbol && mError.empty()) mError = mWhat + " lacks " + pName + " (" + mFile + ")";
    return symbol;
}

} // namespace engine
