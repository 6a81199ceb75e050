/*
 * Keeps two running numbers for an erase mask: how many stored pixels count by their picture
 * alpha, and how many of those are erased. Init, and later changes of picture or settings, count
 * in full; a span notice from the mask only adds the difference between the row before and after.
 * Publishing is a separate step: OnMaskChangeDone calls Refresh, which compares the fraction with
 * the last published one and raises the events. The mask holds one listener, so SetMask has to
 * come first and Init after it; until then the notices are ignored.
 */
#include "engine/erase/EraseProgress.h"

#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/erase/MaskSpans.h"

namespace engine {

EraseProgress::~EraseProgress() {
    // The listener is cleared only while it is still this object, so another one set on the mask
    // since then stays in place.
    if (mMask && mMask->Listener() == this) mMask->SetListener(nullptr);
}

void EraseProgress::SetMask(EraseMask* pMask) {
    if (pMask == mMask) return;
    EraseMask* previous = mMask;
    mMask = nullptr; // so the detach notice from the previous mask is not taken for the new one
    if (previous && previous->Listener() == this) previous->SetListener(nullptr);
    mMask = pMask;
    if (mMask) mMask->SetListener(this);
    mInitialised = false;
    mCountedTotal = mErasedCount = 0;
}

void EraseProgress::SetHasAlpha(bool pHasAlpha) {
    mHasAlpha = pHasAlpha;
    if (mInitialised) Recount();
}

void EraseProgress::SetCutOff(float pCutOff) {
    // A NaN cut-off would fail each comparison in Recount and leave no pixel counted.
    if (!std::isfinite(pCutOff)) {
        Log::Error("EraseProgress: bad cut-off " + std::to_string(pCutOff));
        return;
    }
    mCutOff = pCutOff;
    if (mInitialised) Recount();
}

void EraseProgress::SetErasedBelow(uint8_t pThreshold) {
    mErasedBelow = pThreshold;
    // The threshold does not decide which pixels count, so the total stands and only the erased
    // ones are counted again.
    if (mInitialised) CountErased();
}

void EraseProgress::SetCompleteFraction(float pFraction) {
    if (!std::isfinite(pFraction)) {
        Log::Error("EraseProgress: bad complete fraction " + std::to_string(pFraction));
        return;
    }
    mCompleteFraction = pFraction;
}

void EraseProgress::Init() {
    if (!mMask) {
        Log::Error("EraseProgress: Init without a mask");
        return;
    }
    mInitialised = true;
    Recount();
    // Set directly rather than through Refresh, so completion is not tested here either: a mask
    // that is already finished completes at the next Refresh.
    mProgress = CountedFraction();
}

void EraseProgress::Recount() {
    mCountedTotal = mErasedCount = 0;
    // Stays at 256 on the early return, so that no alpha reaches it.
    mLeastCounted = 256;
    if (!mMask || mMask->Empty()) return;
    // Alpha reaches the cut-off when alpha / 255 >= cut-off: from the least such alpha on (256: none does).
    int leastCounted = 0;
    // With the default cut-off 0.33, 84 / 255 is 0.329 and 85 / 255 is 0.333, so the search stops
    // at 85. Without alpha it stays 0 and each stored pixel counts.
    if (mHasAlpha)
        while (leastCounted < 256 && !(static_cast<float>(leastCounted) / 255.0f >= mCutOff))
            ++leastCounted;
    mLeastCounted = leastCounted;
    // Only the stored pixels: outside them the picture is transparent and nothing counts.
    const PixelRect stored = mMask->StoredRect();
    const size_t count = static_cast<size_t>(stored.w) * stored.h;
    const uint8_t* alpha = mMask->PictureAlphaData();
    int64_t total = 0;
    for (size_t i = 0; i < count; ++i)
        total += alpha[i] >= leastCounted;
    mCountedTotal = static_cast<int>(total);
    CountErased();
}

void EraseProgress::CountErased() {
    mErasedCount = 0;
    if (!mMask || mMask->Empty() || mCountedTotal == 0) return;
    const PixelRect stored = mMask->StoredRect();
    const size_t count = static_cast<size_t>(stored.w) * stored.h;
    const uint8_t* alpha = mMask->PictureAlphaData();
    mErasedCount = maskspans::CountErasedWhereAlpha(mMask->MaskData(), alpha, mLeastCounted, static_cast<int>(count),
                                                    mErasedBelow);
}

float EraseProgress::CountedFraction() const {
    // Divided as doubles because a float cannot hold every count above 2^24 exactly.
    return mCountedTotal > 0 ? static_cast<float>(static_cast<double>(mErasedCount) / mCountedTotal) : 0.0f;
}

void EraseProgress::OnMaskSpanChanged(int pY, int pX, int pCount, const uint8_t* pBefore, const uint8_t* pAfter) {
    if (!mInitialised || !mMask || mCountedTotal == 0) return;
    const PixelRect stored = mMask->StoredRect();
    // The alpha bytes are packed by the stored box, so the span is rebased to it: for a box at
    // (10, 20) that is 100 wide, a span at x 15, y 22 starts at 2 * 100 + 5 = 205.
    const uint8_t* alpha = mMask->PictureAlphaData() + static_cast<size_t>(pY - stored.y) * stored.w + (pX - stored.x);
    mErasedCount += maskspans::ErasedDeltaWhereAlpha(pBefore, pAfter, alpha, mLeastCounted, pCount, mErasedBelow);
}

void EraseProgress::OnMaskRewritten(bool pNewPicture) {
    if (!mInitialised) return;
    if (pNewPicture)
        Recount();
    else
        CountErased();
}

void EraseProgress::OnMaskChangeDone() {
    if (mInitialised && mEnabled) Refresh();
}

void EraseProgress::OnMaskDetached() {
    mMask = nullptr;
    mInitialised = false;
    mCountedTotal = mErasedCount = 0;
}

void EraseProgress::Refresh() {
    if (!mInitialised) return;
    const float progress = CountedFraction();
    if (progress != mProgress) {
        mProgress = progress;
        OnProgress.Invoke(progress);
    }
    // Tested after the progress event, whose handlers may have detached the mask or set the flag.
    if (mCompleted || !mMask) return;
    // With a fraction of 0.9, Restore completes at 0.1 or less. With no counted pixel the progress
    // is 0, which already completes Restore at the default fraction.
    const bool reached =
        mMask->Mode() == MaskMode::Erase ? progress >= mCompleteFraction : progress <= 1.0f - mCompleteFraction;
    if (reached) {
        // Latched before the event, so a handler that calls Refresh does not raise it again.
        mCompleted = true;
        OnCompleted.Invoke();
    }
}

} // namespace engine
