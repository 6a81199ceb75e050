#include "engine/core/AllocatorPolicy.h"

#include <cstdlib> // defines __GLIBC__ where it applies

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

void UseFixedMappingThreshold() {
#if defined(__GLIBC__)
    constexpr int kThreshold = 4 << 20;
    // A sanitizer's allocator ignores it; nothing else depends on it taking effect.
    mallopt(M_MMAP_THRESHOLD, kThreshold);
#endif
}

} // namespace engine
