// Counts the bench binary's heap allocations (global operator new and SDL's allocator are wrapped in
// CountingAllocator.cpp).
#pragma once

#include <cstdint>

namespace bench {

// Allocations made through operator new since the program started, on every thread.
uint64_t AllocationCount();
// Bytes requested from operator new since the program started, on every thread.
uint64_t AllocatedBytes();
// Allocations SDL made (SDL_malloc, SDL_calloc, SDL_realloc: surfaces, scaled copies...) since the program started.
uint64_t SdlAllocationCount();

} // namespace bench
