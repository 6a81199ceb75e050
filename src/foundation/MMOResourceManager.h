// The reward module's caching resource loader: one object per path, kept for the process.
#pragma once

#include <memory>
#include <string>

#include "foundation/MMOSingleton.h"
#include "foundation/ResourceLoader.h"

namespace MMO {

class MMOResourceManager : public MMOSingleton<MMOResourceManager> {
    QB_COMPONENT(MMOResourceManager, "MMO.MMOResourceManager")
public:
    // The object at the path as a T, loaded on the first request; nullptr when that load failed
    // or the path was first loaded as another type.
    template <class T> std::shared_ptr<T> LoadRes(const std::string& pPath) { return mResDic.Load<T>(pPath); }

    size_t CachedCount() const { return mResDic.Count(); }

private:
    ::detail::ResourceCache mResDic;
};

} // namespace MMO
