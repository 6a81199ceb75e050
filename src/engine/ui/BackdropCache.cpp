#include "engine/ui/BackdropCache.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/render/DrawTarget.h"

namespace engine {

namespace {
std::vector<BackdropCache*>& EnabledCaches() {
    static std::vector<BackdropCache*> caches;
    return caches;
}
} // namespace

BackdropCache* BackdropCache::Active() {
    for (BackdropCache* cache : EnabledCaches())
        if (cache->IsAlive() && cache->Owner() && cache->Owner()->ActiveInHierarchy()) return cache;
    return nullptr;
}

void BackdropCache::OnEnable() {
    EnabledCaches().push_back(this);
    mHits = mMisses = 0;
}

void BackdropCache::OnDisable() {
    std::erase(EnabledCaches(), this);
    // A full frame of pixels is not kept for a pop-up that is gone.
    mValid = false;
    std::vector<uint32_t>().swap(mPixels);
}

bool BackdropCache::Holds(const DrawTarget& pTarget, uint64_t pSignature) const {
    return mValid && pSignature == mSignature && mWidth == pTarget.Width() && mHeight == pTarget.Height() &&
           mDevice == pTarget.DeviceId() && pTarget.CanCopyFrame();
}

bool BackdropCache::Restore(DrawTarget& pTarget, uint64_t pSignature) {
    if (!Holds(pTarget, pSignature)) return false;
    pTarget.CopyFrameIn(mPixels.data());
    ++mHits;
    return true;
}

void BackdropCache::Store(DrawTarget& pTarget, uint64_t pSignature) {
    ++mMisses;
    mValid = false;
    if (!pTarget.CanCopyFrame()) return;
    mWidth = pTarget.Width();
    mHeight = pTarget.Height();
    mPixels.resize(static_cast<size_t>(mWidth) * mHeight);
    pTarget.CopyFrameOut(mPixels.data());
    mDevice = pTarget.DeviceId();
    mSignature = pSignature;
    mValid = true;
}

} // namespace engine
