#include "foundation/ResourceManager.h"

#include <stdexcept>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void ResourceManager::LoadResource(const std::string& pPath) {
    throw std::logic_error("ResourceManager::LoadResource is not implemented (" + pPath + ")");
}

void ResourceManager::ReleaseUnused() {
    mResDic.ReleaseUnused();
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
