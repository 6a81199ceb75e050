// Transparent ARGB8888 surfaces that cost no page faults until drawn into.
#pragma once

struct SDL_Surface;

namespace engine {

// A pWidth x pHeight ARGB8888 surface of zeros (transparent black), null when it cannot be made. Its pixels come from
// SDL_calloc: blocks of 4 MiB and more (see UseFixedMappingThreshold) are fresh mappings that read as zeros without
// being written, so a page is only faulted in where something is drawn; smaller ones come from the heap and are
// cleared (SDL's own surfaces clear every byte first). SDL_FreeSurface frees it.
SDL_Surface* NewArgbSurface(int pWidth, int pHeight);
// The rows [pFirstRow, pEndRow) of pSurface are all about to be written: see PreferHugePages.
void PreferHugePagesForRows(SDL_Surface* pSurface, int pFirstRow, int pEndRow);

} // namespace engine
