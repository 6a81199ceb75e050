#include "foundation/ResourceManager.h"

#include <stdexcept>

#if defined(__GLIBC__)
#include <malloc.h>

#include <future>

#include "engine/core/TaskThreads.h"
#endif

void ResourceManager::LoadResource(const std::string& pPath) {
    throw std::logic_error("ResourceManager::LoadResource is not implemented (" + pPath + ")");
}

#if defined(__GLIBC__)
namespace {
// Giving freed pages back costs the kernel milliseconds (unmapping, flushing): a worker does it beside the frame.
// Small allocations of the main thread meanwhile come from its own cache, not the arena the trim holds.
std::future<void> gTrim;
} // namespace
#endif

void ResourceManager::ReleaseUnused() {
    mResDic.ReleaseUnused();
#if defined(__GLIBC__)
    if (gTrim.valid()) gTrim.wait();
    gTrim = engine::TaskThreads::Run([] { malloc_trim(0); });
#endif
}
