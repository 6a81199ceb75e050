// Process-wide allocator settings of the game's programs.
#pragma once

#include <cstddef>

namespace engine {

// Blocks of 4 MiB and more (pictures, frames, masks) get mappings of their own, always: glibc otherwise raises its
// mapping threshold each time such a block is freed, and later pictures then fragment the heap level by level.
// Smaller per-frame scratch buffers stay on the heap. Call once at the start of main.
void UseFixedMappingThreshold();

// SDL's blocks of 4 MiB and more (the frame, decoded pictures) get mappings of their own, the first few of them (the
// boot's) backed by huge pages where the system offers them: their first touch then takes a few page faults instead
// of one per 4 KiB. Smaller blocks and those made before the call go through malloc and free as before. Call at the
// start of main, before SDL is used; without effect (false) under a sanitizer, whose allocator keeps tracking every
// block.
bool UseLargePagesForSdlBlocks();

// Blocks SDL holds in large-page mappings now (for tests).
int SdlLargeBlocks();

// Has a worker thread fault in pCount blocks of pBytes (4 MiB or more) for SDL's allocator to hand out, each for a
// request of between half its size and its size, such as a picture about to be decoded: that picture's first touch
// then costs nothing where it is decoded. Nothing happens unless UseLargePagesForSdlBlocks took effect.
void PrepareSdlBlocks(size_t pBytes, int pCount);
// Blocks faulted in and not handed out yet (for tests).
int SdlBlocksReady();

} // namespace engine
