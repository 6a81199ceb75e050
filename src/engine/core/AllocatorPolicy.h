// Process-wide allocator settings of the game's programs.
#pragma once

namespace engine {

// Blocks of 4 MiB and more (pictures, frames, masks) get mappings of their own, always: glibc otherwise raises its
// mapping threshold each time such a block is freed, and later pictures then fragment the heap level by level.
// Smaller per-frame scratch buffers stay on the heap. Call once at the start of main.
void UseFixedMappingThreshold();

} // namespace engine
