// Counts the bench binary's heap allocations (global operator new is replaced in CountingAllocator.cpp).
#pragma once

#include <cstdint>

namespace bench {

// Allocations made through operator new since the program started, on every thread.
uint64_t AllocationCount();
// Bytes requested from operator new since the program started, on every thread.
uint64_t AllocatedBytes();

} // namespace bench
