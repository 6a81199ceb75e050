// Frame damage tracking: compares a frame's recorded draw calls with the last drawn frame's and says which
// rectangles must be drawn again for the frame to hold the same pixels as one drawn whole.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/render/DrawTarget.h"

namespace engine {

// What a frame needs drawn, given the frame before it is still in the target.
struct DamagePlan {
    enum class Kind { Nothing, Rects, Whole };
    Kind kind = Kind::Whole;
    std::vector<PixelRect> rects; // Rects: disjoint, at most FrameDamage::kMaxRects
};

// A pixel outside the damage is touched by the same calls, in the same order, in both frames, so it keeps its
// value; inside it every call is drawn again clipped to the damage, each call that cannot be clipped exactly with
// its whole box inside.
class FrameDamage {
public:
    static constexpr size_t kMaxRects = 4;
    // Damage covering more than this share of the frame is drawn whole (one pass, no per-rectangle clipping).
    static constexpr double kWholeShare = 0.6;

    // The plan that takes a frame drawn with pBefore to one drawn with pAfter, in pBounds.
    static DamagePlan Compare(std::span<const DrawCallRecord> pBefore, std::span<const DrawCallRecord> pAfter,
                              const PixelRect& pBounds);
    static void Compare(std::span<const DrawCallRecord> pBefore, std::span<const DrawCallRecord> pAfter,
                        const PixelRect& pBounds, DamagePlan& pPlan);

    // The list to record the next frame into (emptied).
    std::vector<DrawCallRecord>& Recording();
    // The plan for the recorded frame on a target of this size and device (whole without a valid last frame).
    const DamagePlan& Plan(int pWidth, int pHeight, uint64_t pDevice);
    // The recorded frame has been drawn as planned: it is the last frame from now on.
    void Commit();
    // The recorded frame has been drawn whole (its plan was not followed): it is the last frame from now on.
    void CommitWhole();
    // The target's pixels are no longer those of the last recorded frame: the next one is drawn whole.
    void Forget() { mValid = false; }

    struct Counts {
        uint64_t nothing = 0, rects = 0, whole = 0;
        uint64_t pixelsDrawn = 0; // in the damage rectangles and whole frames
    };
    const Counts& Frames() const { return mCounts; }

private:
    std::vector<DrawCallRecord> mLast, mNext;
    int mWidth = 0, mHeight = 0;
    uint64_t mDevice = 0;
    bool mValid = false;
    DamagePlan mPlan;
    Counts mCounts;
};

} // namespace engine
