// Erased fraction of an erase mask's picture, kept up to date stamp by stamp, with a progress event.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Event.h"
#include "engine/erase/EraseMask.h"

namespace engine {

// Counts the picture's pixels whose mask is below the erased threshold. With transparency (SetHasAlpha)
// only pixels whose alpha reaches the cut-off count, so transparent areas are neither erased nor left;
// without it every pixel counts. Each mask change updates the count from the changed spans alone.
class EraseProgress final : public EraseMaskListener {
public:
    static constexpr float kDefaultCutOff = 0.33f;
    static constexpr uint8_t kDefaultErasedBelow = 128;
    static constexpr float kDefaultCompleteFraction = 1.0f;

    EraseProgress() = default;
    ~EraseProgress() override;
    EraseProgress(const EraseProgress&) = delete;
    EraseProgress& operator=(const EraseProgress&) = delete;

    // Follows pMask (null: none) from now on; call Init to count it.
    void SetMask(EraseMask* pMask);
    EraseMask* Mask() const { return mMask; }

    // Which pixels count; a change after Init recounts at once.
    void SetHasAlpha(bool pHasAlpha);
    bool HasAlpha() const { return mHasAlpha; }
    void SetCutOff(float pCutOff);
    float CutOff() const { return mCutOff; }
    // A pixel is erased while its mask value is below this.
    void SetErasedBelow(uint8_t pThreshold);
    uint8_t ErasedBelow() const { return mErasedBelow; }
    // Completed latches once the erased fraction reaches this in Erase mode, or falls to 1 - this in Restore
    // mode.
    void SetCompleteFraction(float pFraction);

    // Counts the mask as it is and sets the progress to that fraction (no event).
    void Init();
    bool Initialised() const { return mInitialised; }

    // Disabled: the progress value, the completed flag and the events stay as they are while the mask
    // changes. The count itself keeps following the mask, so the first update after re-enabling is right.
    void SetEnabled(bool pEnabled) { mEnabled = pEnabled; }
    bool Enabled() const { return mEnabled; }

    // Current progress from 0 to 1. Writable: the value holds until the next update from the mask.
    float Progress() const { return mProgress; }
    void SetProgress(float pProgress) { mProgress = pProgress; }
    bool Completed() const { return mCompleted; }
    void SetCompleted(bool pCompleted) { mCompleted = pCompleted; }
    // Publishes the counted fraction now (as a mask change would), raising the events as needed.
    void Refresh();

    int CountedPixels() const { return mCountedTotal; }
    int ErasedPixels() const { return mErasedCount; }
    // The counted fraction; 0 when no pixel counts.
    float CountedFraction() const;

    Event<float> OnProgress; // the progress changed; carries the new value
    Event<> OnCompleted;     // the completed flag was just set by an update

private:
    void OnMaskSpanChanged(int pY, int pX, int pCount, const uint8_t* pBefore, const uint8_t* pAfter) override;
    void OnMaskRewritten(bool pNewPicture) override;
    void OnMaskChangeDone() override;
    void OnMaskDetached() override;
    void Recount();     // which pixels count, then how many are erased
    void CountErased(); // how many are erased

    EraseMask* mMask = nullptr;
    bool mHasAlpha = true;
    float mCutOff = kDefaultCutOff;
    uint8_t mErasedBelow = kDefaultErasedBelow;
    float mCompleteFraction = kDefaultCompleteFraction;
    bool mInitialised = false;
    bool mEnabled = true;

    int mLeastCounted = 256; // pixels whose picture alpha reaches this count (256: none)
    int mCountedTotal = 0;
    int mErasedCount = 0;
    float mProgress = 0;
    bool mCompleted = false;
};

} // namespace engine
