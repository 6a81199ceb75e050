#include "engine/core/AllocatorPolicy.h"

#include <cstdlib> // defines __GLIBC__ where it applies

#include <cstdint>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace engine {

void UseFixedMappingThreshold() {
#if defined(__GLIBC__)
    constexpr int kThreshold = 4 << 20;
    // A sanitizer's allocator ignores it; nothing else depends on it taking effect.
    mallopt(M_MMAP_THRESHOLD, kThreshold);
#endif
}

void PreferHugePages(void* pBegin, size_t pBytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr uintptr_t kHugePage = uintptr_t(2) << 20;
    const auto begin = reinterpret_cast<uintptr_t>(pBegin);
    const uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t last = (begin + pBytes) & ~(kHugePage - 1);
    // Refused where the kernel has no huge pages on request: the buffer then stays in small pages.
    if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    (void)pBegin, (void)pBytes;
#endif
}

} // namespace engine
