// Replaces the global operator new and delete with malloc-backed versions that count every allocation.
#include "CountingAllocator.h"

#include <SDL.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// Constant-initialised, so allocations made by other files' static initialisers are counted too.
// Relaxed order is enough: no increment is lost between threads, and the counters guard no other
// data.
std::atomic<uint64_t> gAllocations{0};
std::atomic<uint64_t> gBytes{0};

// Counts before it allocates, so failed requests are included. A zero size becomes one byte
// because malloc(0) may return null, which AllocateOrThrow would take for lack of memory; the byte
// counter still adds 0.
void* Allocate(std::size_t pSize) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    gBytes.fetch_add(pSize, std::memory_order_relaxed);
    return std::malloc(pSize == 0 ? 1 : pSize);
}

// posix_memalign wants a power of two that is a multiple of the pointer size, so with 8-byte
// pointers an alignment of 4 is raised to 8. It reports failure through its result, turned into
// null here.
void* AllocateAligned(std::size_t pSize, std::align_val_t pAlignment) {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    gBytes.fetch_add(pSize, std::memory_order_relaxed);
    auto alignment = static_cast<std::size_t>(pAlignment);
    if (alignment < sizeof(void*)) alignment = sizeof(void*);
    void* memory = nullptr;
    return posix_memalign(&memory, alignment, pSize == 0 ? 1 : pSize) == 0 ? memory : nullptr;
}

// The throwing forms of new may not return null, so a failed allocation becomes bad_alloc here.
void* AllocateOrThrow(std::size_t pSize) {
    if (void* memory = Allocate(pSize)) return memory;
    throw std::bad_alloc();
}

void* AllocateAlignedOrThrow(std::size_t pSize, std::align_val_t pAlignment) {
    if (void* memory = AllocateAligned(pSize, pAlignment)) return memory;
    throw std::bad_alloc();
}
// SDL's own allocator, wrapped before main so that every SDL allocation is counted.
std::atomic<uint64_t> gSdlAllocations{0};
// Filled in before the wrappers below are installed, so no wrapper calls a null pointer.
SDL_malloc_func gSdlMalloc = nullptr;
SDL_calloc_func gSdlCalloc = nullptr;
SDL_realloc_func gSdlRealloc = nullptr;
SDL_free_func gSdlFree = nullptr;

void* SDLCALL CountedSdlMalloc(size_t pSize) {
    gSdlAllocations.fetch_add(1, std::memory_order_relaxed);
    return gSdlMalloc(pSize);
}
void* SDLCALL CountedSdlCalloc(size_t pCount, size_t pSize) {
    gSdlAllocations.fetch_add(1, std::memory_order_relaxed);
    return gSdlCalloc(pCount, pSize);
}
// Each call counts as one allocation, even when the block is resized in place.
void* SDLCALL CountedSdlRealloc(void* pMemory, size_t pSize) {
    gSdlAllocations.fetch_add(1, std::memory_order_relaxed);
    return gSdlRealloc(pMemory, pSize);
}

// Runs during static initialisation. The originals must be fetched before the wrappers are set:
// the other way round the wrappers would be fetched and call themselves without end. SDL's free is
// passed on unchanged because frees are not counted.
const bool gSdlCounted = [] {
    SDL_GetMemoryFunctions(&gSdlMalloc, &gSdlCalloc, &gSdlRealloc, &gSdlFree);
    return SDL_SetMemoryFunctions(CountedSdlMalloc, CountedSdlCalloc, CountedSdlRealloc, gSdlFree) == 0;
}();
} // namespace

namespace bench {
uint64_t AllocationCount() { return gAllocations.load(std::memory_order_relaxed); }
uint64_t AllocatedBytes() { return gBytes.load(std::memory_order_relaxed); }
uint64_t SdlAllocationCount() { return gSdlCounted ? gSdlAllocations.load(std::memory_order_relaxed) : 0; }
} // namespace bench

void* operator new(std::size_t pSize) { return AllocateOrThrow(pSize); }
void* operator new[](std::size_t pSize) { return AllocateOrThrow(pSize); }
// Calls Allocate directly: failure must come back as null, and an exception leaving a noexcept
// function would end the program.
void* operator new(std::size_t pSize, const std::nothrow_t&) noexcept { return Allocate(pSize); }
void* operator new[](std::size_t pSize, const std::nothrow_t&) noexcept { return Allocate(pSize); }
void* operator new(std::size_t pSize, std::align_val_t pAlignment) { return AllocateAlignedOrThrow(pSize, pAlignment); }
void* operator new[](std::size_t pSize, std::align_val_t pAlignment) {
    return AllocateAlignedOrThrow(pSize, pAlignment);
}
void* operator new(std::size_t pSize, std::align_val_t pAlignment, const std::nothrow_t&) noexcept {
    return AllocateAligned(pSize, pAlignment);
}
void* operator new[](std::size_t pSize, std::align_val_t pAlignment, const std::nothrow_t&) noexcept {
    return AllocateAligned(pSize, pAlignment);
}

// One body serves all forms, since free accepts memory from both malloc and posix_memalign, and
// null as well. The size and alignment are not needed.
void operator delete(void* pMemory) noexcept { std::free(pMemory); }
void operator delete[](void* pMemory) noexcept { std::free(pMemory); }
void operator delete(void* pMemory, std::size_t) noexcept { std::free(pMemory); }
void operator delete[](void* pMemory, std::size_t) noexcept { std::free(pMemory); }
void operator delete(void* pMemory, const std::nothrow_t&) noexcept { std::free(pMemory); }
void operator delete[](void* pMemory, const std::nothrow_t&) noexcept { std::free(pMemory); }
void operator delete(void* pMemory, std::align_val_t) noexcept { std::free(pMemory); }
void operator delete[](void* pMemory, std::align_val_t) noexcept { std::free(pMemory); }
void operator delete(void* pMemory, std::size_t, std::align_val_t) noexcept { std::free(pMemory); }
void operator delete[](void* pMemory, std::size_t, std::align_val_t) noexcept { std::free(pMemory); }
void operator delete(void* pMemory, std::align_val_t, const std::nothrow_t&) noexcept { std::free(pMemory); }
void operator delete[](void* pMemory, std::align_val_t, const std::nothrow_t&) noexcept { std::free(pMemory); }
