/*
 * Logs the cache's two failures: a load that gave nothing is an error, a type mismatch only a
 * warning.
 */
#include "foundation/ResourceLoader.h"

#include "engine/core/Log.h"

namespace detail {

void ResourceCache::LogMissing(const std::string& pPath) {
    engine::Log::Error("Resource missing or unreadable: " + pPath);
}

void ResourceCache::LogOtherType(const std::string& pPath) {
    engine::Log::Warning("Resource " + pPath + " was first loaded as another type");
}

} // namespace detail
