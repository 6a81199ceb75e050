// Process-wide allocator settings of the game's programs.
#pragma once

#include <cstddef>

namespace engine {

// Blocks of 4 MiB and more (pictures, frames, masks) get mappings of their own, always: glibc otherwise raises its
// mapping threshold each time such a block is freed, and later pictures then fragment the heap level by level.
// Smaller per-frame scratch buffers stay on the heap. Call once at the start of main.
void UseFixedMappingThreshold();

// For a buffer whose bytes [pBegin, pBegin + pBytes) are all about to be written (a frame, an opaque picture, a kept
// copy of the frame): the whole 2 MiB blocks inside it are backed by huge pages where the system grants them on
// request, so writing them costs a page fault per 2 MiB instead of one per 4 KiB, and drawing from them fewer TLB
// misses. Pages outside those blocks, and buffers too small to hold one, are left as they are. A hint: nothing
// depends on it taking effect.
void PreferHugePages(void* pBegin, size_t pBytes);

} // namespace engine
