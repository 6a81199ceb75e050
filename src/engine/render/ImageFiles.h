// Picture files other than SVG read, and PNG files written, through SDL_image, which is loaded at the first such
// call: the game's pictures are SVG, so a run that reads none and saves no screenshot never maps SDL_image and its
// codecs.
#pragma once

struct SDL_Surface;

namespace engine::ImageFiles {

inline constexpr const char* kLibrary = "libSDL2_image-2.0.so.0";

// The picture in pFile, or null with the reason in SDL_GetError().
SDL_Surface* Load(const char* pFile);
// pSurface as a PNG file; false with the reason in SDL_GetError().
bool SavePng(SDL_Surface* pSurface, const char* pFile);

} // namespace engine::ImageFiles
