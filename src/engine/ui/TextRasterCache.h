// Rendered text pictures kept by what they show and how: a label showing a text that it or another label showed
// lately (a new scene's copy of a label, a counter going back to a value) does not render it again.
#pragma once

#include <memory>
#include <string>

namespace engine {

class Sprite;

namespace TextRasterCache {

// The most recent pictures are kept, within kMostPictures and kMostBytes.
constexpr size_t kMostPictures = 24;
constexpr size_t kMostBytes = 2u << 20;

// The picture kept for pKey (a label's render inputs), or none; pictures from another font file are not kept.
std::shared_ptr<Sprite> Find(const std::string& pKey);
void Keep(const std::string& pKey, std::shared_ptr<Sprite> pPicture);
void Clear();
size_t Count();

} // namespace TextRasterCache
} // namespace engine
