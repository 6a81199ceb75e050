#include "foundation/ResourceManager.h"

#include <stdexcept>

#if defined(__GLIBC__)
#include <malloc.h>

#include <future>
#endif

void ResourceManager::LoadResource(const std::string& pPath) {
    throw std::logic_error("ResourceManager::LoadResource is not implemented (" + pPath + ")");
}

#if defined(__GLIBC__)
namespace {
// Giving freed pages back costs the kernel milliseconds (unmapping, flushing): a worker does it beside the frame.
// Small allocations of the main thread meanwhile come from its own cache, not the arena the trim holds.
std::future<void> gTrim;

// Pixel buffers (rasters, textures, masks) of megabytes come and go with every level. Left to itself the allocator
// raises its mapping threshold to the largest block freed, after which such buffers are carved from the heap and
// leave it fragmented level after level; a fixed threshold keeps each in a mapping of its own, returned when freed.
constexpr int kMappedFromBytes = 256 * 1024;
[[maybe_unused]] const bool gLargeBuffersMapped = mallopt(M_MMAP_THRESHOLD, kMappedFromBytes) == 1;
} // namespace
#endif

void ResourceManager::ReleaseUnused() {
    mResDic.ReleaseUnused();
#if defined(__GLIBC__)
    if (gTrim.valid()) gTrim.wait();
    gTrim = std::async(std::launch::async, [] { malloc_trim(0); });
#endif
}
