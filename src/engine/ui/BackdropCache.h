// Keeps the frame as drawn up to its object's own graphics (a dimming fill over a still scene) and puts that copy
// back instead of drawing it all again, for as long as nothing drawn up to there changes.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class DrawTarget;
class SceneObject;

class BackdropCache : public Component {
    QB_COMPONENT(BackdropCache, "BackdropCache")
public:
    // The first enabled cache whose object is active (none: frames are drawn whole).
    static BackdropCache* Active();

    // Puts the kept frame back when it was kept for pSignature on this target (only the target's damage
    // rectangles when it has some); false when it must be drawn.
    bool Restore(DrawTarget& pTarget, uint64_t pSignature);
    // Whether Restore would put the frame back.
    bool Holds(const DrawTarget& pTarget, uint64_t pSignature) const;
    // Keeps the target's frame as drawn for pSignature.
    void Store(DrawTarget& pTarget, uint64_t pSignature);
    // Frames put back and frames drawn and kept since the cache was enabled.
    int Hits() const { return mHits; }
    int Misses() const { return mMisses; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::vector<uint32_t> mPixels;
    int mWidth = 0, mHeight = 0;
    uint64_t mDevice = 0;
    uint64_t mSignature = 0;
    bool mValid = false;
    int mHits = 0, mMisses = 0;
};

} // namespace engine
