// The game's caching resource loader: one entry per path, kept for the process.
#pragma once

#include <memory>
#include <string>

#include "foundation/D_MonoSingleton.h"
#include "foundation/ResourceLoader.h"

class ResourceManager : public D_MonoSingleton<ResourceManager> {
    QB_COMPONENT(ResourceManager, "ResourceManager")
public:
    // The object at the path as a T, loaded on the first request; nullptr when that load failed
    // or the path was first loaded as another type.
    template <class T> std::shared_ptr<T> LoadRes(const std::string& pPath) { return mResDic.Load<T>(pPath); }
    // Not implemented: always throws std::logic_error.
    [[noreturn]] void LoadResource(const std::string& pPath);

    size_t CachedCount() const { return mResDic.Count(); }
    // Pictures no scene uses give back their pixels and textures (an SVG is rasterised again when drawn next); one
    // still unused at the next call is let go and read again when asked for. The freed pixels go back to the
    // system rather than staying with the allocator (on a worker thread).
    void ReleaseUnused();

private:
    detail::ResourceCache mResDic;
};
