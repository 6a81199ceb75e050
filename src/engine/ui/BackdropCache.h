// Keeps the frame as drawn under its object's own graphics (a still scene under a dimming fill) and puts that copy
// back instead of drawing it all again, for as long as nothing drawn under it changes; the graphics are drawn over
// it, so a dim whose alpha animates costs one fill a frame. Once those graphics stay the same too, the copy kept is
// the frame with them drawn.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/SparePixels.h"

namespace engine {

class DrawTarget;
class SceneObject;

class BackdropCache : public Component {
    QB_COMPONENT(BackdropCache, "BackdropCache")
public:
    // What a kept copy holds: nothing usable, the frame under the object's graphics, or the frame with them.
    enum class Kept { None, Under, WithOwn };

    BackdropCache() = default;
    // A copy keeps no frame.
    BackdropCache(const BackdropCache& pOther) : Component(pOther) {}

    // The first enabled cache whose object is active (none: frames are drawn whole).
    static BackdropCache* Active();
    // The first two of those, in the order they were enabled; returns how many there are (0 to 2).
    static int Actives(BackdropCache* pOut[2]);

    // Puts the kept frame back when it was kept for pUnder (the drawing under the object's graphics) or, with the
    // graphics, for pWithOwn (that and the graphics); only the target's damage rectangles when it has some.
    // Says which was put back (None: it must be drawn).
    Kept Restore(DrawTarget& pTarget, uint64_t pUnder, uint64_t pWithOwn);
    // What Restore would put back.
    Kept Holds(const DrawTarget& pTarget, uint64_t pUnder, uint64_t pWithOwn) const;
    // Whether the next frame should be drawn whole: the copy lacks the object's graphics, which stood still since
    // the last frame put back, so a whole frame lets StoreWithOwn keep them.
    bool WantsWholeFrame(const DrawTarget& pTarget, uint64_t pUnder, uint64_t pWithOwn) const;
    // Notes the drawing under the object's graphics in this frame (its signature): one that changed since the frame
    // before is likely to change again and is not worth keeping; one seen first or unchanged is.
    void NoteUnder(uint64_t pUnder);
    // Keeps the target's frame as drawn under the object's graphics for pUnder, when that is worth keeping.
    void Store(DrawTarget& pTarget, uint64_t pUnder);
    // Called with a whole frame drawn up to and including the object's graphics: keeps it for pWithOwn when those
    // graphics stood still since the frame before.
    void StoreWithOwnWhenStill(DrawTarget& pTarget, uint64_t pWithOwn);
    // Whether the copy kept has the object's graphics drawn in.
    bool KeepsOwnGraphics() const { return mKept == Kept::WithOwn; }
    // Frames put back and frames drawn and kept since the cache was enabled.
    int Hits() const { return mHits; }
    int Misses() const { return mMisses; }
    // Frames copied out since the cache was enabled.
    int Copies() const { return mCopies; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool Fits(const DrawTarget& pTarget) const;
    void CopyOut(DrawTarget& pTarget);

    // Left uninitialised: the copy writes every pixel.
    SparePixels mPixels;
    int mWidth = 0, mHeight = 0;
    uint64_t mDevice = 0;
    uint64_t mSignature = 0;
    Kept mKept = Kept::None;
    // The graphics' signature of the frame put back last, and whether it matched the one before.
    uint64_t mLastWithOwn = 0;
    bool mOwnStill = false;
    uint64_t mLastUnder = 0;
    bool mUnderSeen = false, mUnderWorthKeeping = true;
    int mHits = 0, mMisses = 0, mCopies = 0;
};

} // namespace engine
