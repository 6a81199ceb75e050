/*
 * Holds one copied frame with the signature it was made for, and reuses it while size, device and
 * signature match. Restore comes first in a frame and records whether the object's own graphics
 * stood still; NoteUnder must precede Store, which relies on its verdict. StoreWithOwnWhenStill
 * later replaces a copy of the drawing under with one that includes the graphics. Enabled caches
 * are listed in a shared static list, in the order they were enabled.
 */
#include "engine/ui/BackdropCache.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/SparePixels.h"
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

int BackdropCache::Actives(BackdropCache* pOut[2]) {
    int count = 0;
    for (BackdropCache* cache : EnabledCaches())
        if (cache->IsAlive() && cache->Owner() && cache->Owner()->ActiveInHierarchy()) {
            pOut[count++] = cache;
            // pOut has room for two, so the walk ends here.
            if (count == 2) break;
        }
    return count;
}

void BackdropCache::OnEnable() {
    EnabledCaches().push_back(this);
    mHits = mMisses = mCopies = 0;
    mUnderSeen = false;
    mUnderWorthKeeping = true;
}

void BackdropCache::OnDisable() {
    std::erase(EnabledCaches(), this);
    // A pop-up that is gone keeps no frame: its copy becomes a spare for the next one.
    mKept = Kept::None;
    mOwnStill = false;
    mPixels.Release();
}

bool BackdropCache::Fits(const DrawTarget& pTarget) const {
    return mWidth == pTarget.Width() && mHeight == pTarget.Height() && mDevice == pTarget.DeviceId() &&
           pTarget.CanCopyFrame();
}

BackdropCache::Kept BackdropCache::Holds(const DrawTarget& pTarget, uint64_t pUnder, uint64_t pWithOwn) const {
    if (mKept == Kept::None || !Fits(pTarget)) return Kept::None;
    // The kind of copy picks the signature to compare: a changed dim leaves an Under copy usable
    // but rules out a WithOwn copy.
    return mSignature == (mKept == Kept::Under ? pUnder : pWithOwn) ? mKept : Kept::None;
}

bool BackdropCache::WantsWholeFrame(const DrawTarget& pTarget, uint64_t pUnder, uint64_t pWithOwn) const {
    return Holds(pTarget, pUnder, pWithOwn) == Kept::Under && mLastWithOwn == pWithOwn;
}

BackdropCache::Kept BackdropCache::Restore(DrawTarget& pTarget, uint64_t pUnder, uint64_t pWithOwn) {
    // Compared before the old value is overwritten, and updated even when nothing can be put back.
    mOwnStill = mLastWithOwn == pWithOwn;
    mLastWithOwn = pWithOwn;
    const Kept kept = Holds(pTarget, pUnder, pWithOwn);
    if (kept == Kept::None) return kept;
    pTarget.CopyFrameIn(mPixels.data());
    ++mHits;
    return kept;
}

void BackdropCache::CopyOut(DrawTarget& pTarget) {
    mWidth = pTarget.Width();
    mHeight = pTarget.Height();
    // The cast comes before the multiplication, so the product is not computed in int.
    pTarget.CopyFrameOut(mPixels.Reserve(static_cast<size_t>(mWidth) * mHeight));
    ++mCopies;
    mDevice = pTarget.DeviceId();
}

void BackdropCache::NoteUnder(uint64_t pUnder) {
    // Signatures 7, 7, 9, 9 give keep, keep, skip, keep: one unchanged frame is enough to make
    // copying worthwhile again.
    mUnderWorthKeeping = !mUnderSeen || pUnder == mLastUnder;
    mUnderSeen = true;
    mLastUnder = pUnder;
}

void BackdropCache::Store(DrawTarget& pTarget, uint64_t pUnder) {
    ++mMisses;
    // Cleared first, so an early return leaves no older copy marked as usable.
    mKept = Kept::None;
    // A full-frame copy a frame costs more than it saves while the drawing under keeps changing.
    if (!mUnderWorthKeeping || !pTarget.CanCopyFrame()) return;
    CopyOut(pTarget);
    mSignature = pUnder;
    mKept = Kept::Under;
}

void BackdropCache::StoreWithOwnWhenStill(DrawTarget& pTarget, uint64_t pWithOwn) {
    // Requiring an Under copy means a frame kept with the graphics is not copied again each frame.
    if (!mOwnStill || mKept != Kept::Under || !pTarget.CanCopyFrame()) return;
    CopyOut(pTarget);
    mSignature = pWithOwn;
    mKept = Kept::WithOwn;
}

} // namespace engine
