/*
 * Holds recently rendered text pictures in a list ordered by last use, with a hash map from key to
 * list node so that a lookup needs no walk of the list. Find and Keep first compare the current
 * font file with the remembered one and empty the cache on a change. Keep then adds the picture at
 * the front and drops from the back until both limits hold. All the functions share one static
 * cache without a lock, so their calls must not overlap.
 */
#include "engine/ui/TextRasterCache.h"

#include <SDL.h>

#include <filesystem>
#include <list>
#include <unordered_map>

#include "engine/render/Fonts.h"
#include "engine/render/Sprite.h"

namespace engine::TextRasterCache {

namespace {
struct Kept {
    std::string key;
    std::shared_ptr<Sprite> picture;
    size_t bytes = 0;
};

struct Cache {
    std::list<Kept> recent; // most recent first
    // Iterators stay valid while their node lives, even when it moves within the list, so an entry
    // goes stale only when its node is erased; the two are removed together.
    std::unordered_map<std::string, std::list<Kept>::iterator> byKey;
    size_t bytes = 0;
    std::filesystem::path fontFile;

    // Forgets everything when the font file changed since the pictures were rendered.
    void CheckFont() {
        if (Fonts::FontFile() == fontFile) return;
        Drop();
        fontFile = Fonts::FontFile();
    }
    void Drop() {
        byKey.clear();
        recent.clear();
        bytes = 0;
    }
    void Trim() {
        // The map entry goes first, because its key is read from the node that pop_back destroys.
        while (!recent.empty() && (recent.size() > kMostPictures || bytes > kMostBytes)) {
            bytes -= recent.back().bytes;
            byKey.erase(recent.back().key);
            recent.pop_back();
        }
    }
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

size_t PictureBytes(Sprite& pPicture) {
    const SDL_Surface* surface = pPicture.RasterFor(1.0f);
    return surface ? static_cast<size_t>(surface->pitch) * static_cast<size_t>(surface->h) : 0;
}
} // namespace

std::shared_ptr<Sprite> Find(const std::string& pKey) {
    Cache& cache = TheCache();
    cache.CheckFont();
    auto it = cache.byKey.find(pKey);
    if (it == cache.byKey.end()) return nullptr;
    // splice relinks the node without copying it, so the iterator read on the next line and the
    // one in byKey still hold.
    cache.recent.splice(cache.recent.begin(), cache.recent, it->second);
    return it->second->picture;
}

void Keep(const std::string& pKey, std::shared_ptr<Sprite> pPicture) {
    if (!pPicture) return;
    Cache& cache = TheCache();
    cache.CheckFont();
    if (auto it = cache.byKey.find(pKey); it != cache.byKey.end()) {
        cache.bytes -= it->second->bytes;
        cache.recent.erase(it->second);
        cache.byKey.erase(it);
    }
    const size_t bytes = PictureBytes(*pPicture);
    // The limit is 2097152 / 3 = 699050 bytes. An older picture under the same key is already gone
    // here, so a refused one leaves the key empty.
    if (bytes > kMostBytes / 3) return; // one picture does not push out the rest
    cache.recent.push_front({pKey, std::move(pPicture), bytes});
    cache.byKey[pKey] = cache.recent.begin();
    cache.bytes += bytes;
    cache.Trim();
}

void Clear() { TheCache().Drop(); }

size_t Count() { return TheCache().recent.size(); }

} // namespace engine::TextRasterCache
