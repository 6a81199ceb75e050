/*
 * Works out which rectangles of the target must be redrawn by comparing two frames' lists of draw
 * calls. A caller fills the list from Recording(), asks Plan() for the damage, draws, then calls
 * Commit() or CommitWhole(), which makes the recorded list the one that the next frame is compared
 * with. Inside Compare, MatchCalls pairs the calls of both lists by layout, the differences become
 * rectangles, and Settle makes them few and disjoint. The two lists and the plan are members
 * reused from frame to frame, so the calls must follow that order.
 */
#include "engine/render/FrameDamage.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace engine {

namespace {
// The smallest box covering both; an empty operand is left out so that its position cannot stretch
// the result. {0,0,2,2} and {5,1,3,4} give {0,0,8,5}.
PixelRect Union(const PixelRect& a, const PixelRect& b) {
    if (a.Empty()) return b;
    if (b.Empty()) return a;
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

// Cutting the inner rectangle to the outer one leaves it unchanged exactly when it lies wholly
// inside.
bool Contains(const PixelRect& pOuter, const PixelRect& pInner) { return pInner.Intersect(pOuter) == pInner; }

// Widened before multiplying, so a large rectangle does not overflow int.
int64_t Area(const PixelRect& r) { return r.Empty() ? 0 : static_cast<int64_t>(r.w) * r.h; }

// Merges overlapping rectangles until none overlap, then the pairs that cost the fewest extra pixels until at
// most kMaxRects are left (a merge may make a new overlap: repeated until both hold).
void Settle(std::vector<PixelRect>& pRects, size_t pMax) {
    // Each round makes at most one merge and then starts over, because the erase shifts the
    // indices. A merge shortens the list by one, so the loop ends.
    for (;;) {
        bool merged = false;
        for (size_t i = 0; i < pRects.size() && !merged; ++i)
            for (size_t j = i + 1; j < pRects.size() && !merged; ++j)
                if (!pRects[i].Intersect(pRects[j]).Empty()) {
                    pRects[i] = Union(pRects[i], pRects[j]);
                    pRects.erase(pRects.begin() + static_cast<ptrdiff_t>(j));
                    merged = true;
                }
        if (merged) continue;
        if (pRects.size() <= pMax) return;
        size_t bestI = 0, bestJ = 1;
        int64_t bestCost = INT64_MAX;
        for (size_t i = 0; i < pRects.size(); ++i)
            for (size_t j = i + 1; j < pRects.size(); ++j) {
                // Pixels the union would cover that neither rectangle does. Two 10x10 squares at x
                // 0 and x 20 have a 30x10 union: 300 - 200 = 100 extra. The rectangles are
                // disjoint by now, so the cost is not negative.
                const int64_t cost = Area(Union(pRects[i], pRects[j])) - Area(pRects[i]) - Area(pRects[j]);
                if (cost < bestCost) bestCost = cost, bestI = i, bestJ = j;
            }
        pRects[bestI] = Union(pRects[bestI], pRects[bestJ]);
        pRects.erase(pRects.begin() + static_cast<ptrdiff_t>(bestJ));
    }
}

// Pairs of equal layout in both lists, in order (a longest common subsequence of the part between the common
// start and end); pMatch[i] is the index in pAfter matched with pBefore[i], or -1.
void MatchCalls(std::span<const DrawCallRecord> pBefore, std::span<const DrawCallRecord> pAfter,
                std::vector<ptrdiff_t>& pMatch, std::vector<uint16_t>& pTable) {
    pMatch.assign(pBefore.size(), -1);
    size_t head = 0;
    // Frames often share their start and end; trimming both keeps the quadratic table below small.
    while (head < pBefore.size() && head < pAfter.size() && pBefore[head].layout == pAfter[head].layout) {
        pMatch[head] = static_cast<ptrdiff_t>(head);
        ++head;
    }
    size_t tail = 0;
    // Stops at the head on both sides, so no call is matched twice.
    while (tail < pBefore.size() - head && tail < pAfter.size() - head &&
           pBefore[pBefore.size() - 1 - tail].layout == pAfter[pAfter.size() - 1 - tail].layout) {
        pMatch[pBefore.size() - 1 - tail] = static_cast<ptrdiff_t>(pAfter.size() - 1 - tail);
        ++tail;
    }
    const size_t n = pBefore.size() - head - tail, m = pAfter.size() - head - tail;
    // Beyond this the middle counts as all changed (a frame that different is mostly drawn whole anyway).
    constexpr size_t kMaxCells = size_t(1) << 18;
    // 511 by 511 differing calls just fit (512 x 512 cells). The bound also keeps the lengths
    // stored in the table within 16 bits.
    if (n == 0 || m == 0 || (n + 1) * (m + 1) > kMaxCells) return;
    // The extra row and column stay zero: they stand for an exhausted list. cell(i, j) is the
    // longest match of what follows i and j, hence the filling from the back.
    pTable.assign((n + 1) * (m + 1), 0);
    auto cell = [&](size_t i, size_t j) -> uint16_t& { return pTable[i * (m + 1) + j]; };
    for (size_t i = n; i-- > 0;)
        for (size_t j = m; j-- > 0;)
            cell(i, j) = pBefore[head + i].layout == pAfter[head + j].layout
                             ? static_cast<uint16_t>(cell(i + 1, j + 1) + 1)
                             : std::max(cell(i + 1, j), cell(i, j + 1));
    // Walks forward along the longest match. Before A B and after B A tie at the first step, so A
    // is skipped and B pairs with B; A then counts as both removed and added.
    for (size_t i = 0, j = 0; i < n && j < m;) {
        if (pBefore[head + i].layout == pAfter[head + j].layout) {
            pMatch[head + i] = static_cast<ptrdiff_t>(head + j);
            ++i, ++j;
        } else if (cell(i + 1, j) >= cell(i, j + 1)) {
            ++i;
        } else {
            ++j;
        }
    }
}
} // namespace

DamagePlan FrameDamage::Compare(std::span<const DrawCallRecord> pBefore, std::span<const DrawCallRecord> pAfter,
                                const PixelRect& pBounds) {
    DamagePlan plan;
    Compare(pBefore, pAfter, pBounds, plan);
    return plan;
}

void FrameDamage::Compare(std::span<const DrawCallRecord> pBefore, std::span<const DrawCallRecord> pAfter,
                          const PixelRect& pBounds, DamagePlan& pPlan) {
    // Kept between frames: a frame allocates nothing once they have grown.
    static thread_local std::vector<ptrdiff_t> match;
    static thread_local std::vector<uint16_t> table;
    static thread_local std::vector<uint8_t> matched;
    std::vector<PixelRect>& rects = pPlan.rects;
    rects.clear();
    MatchCalls(pBefore, pAfter, match, table);
    matched.assign(pAfter.size(), 0);
    // Cuts a rectangle to the bounds and drops it when one already kept covers it. Settling early,
    // past 16 rectangles, keeps the pairwise work small in a busy frame.
    auto add = [&](const PixelRect& r) {
        const PixelRect inside = r.Intersect(pBounds);
        if (inside.Empty()) return;
        for (const PixelRect& kept : rects)
            if (Contains(kept, inside)) return;
        rects.push_back(inside);
        if (rects.size() > 4 * kMaxRects) Settle(rects, kMaxRects);
    };
    for (size_t i = 0; i < pBefore.size(); ++i) {
        const DrawCallRecord& before = pBefore[i];
        if (match[i] < 0) {
            // The call is gone, so whatever lay under its old box must be drawn again.
            add(before.box);
            continue;
        }
        const DrawCallRecord& after = pAfter[static_cast<size_t>(match[i])];
        matched[static_cast<size_t>(match[i])] = 1;
        if (after.signature == before.signature) continue;
        // The same call over a texture whose pixels changed: only where they changed, when that is known.
        if (after.clippable && after.changedSince != 0 && after.changedSince == before.revision)
            add(after.changed);
        else
            add(Union(before.box, after.box));
    }
    for (size_t j = 0; j < pAfter.size(); ++j)
        if (!matched[j]) add(pAfter[j].box);
    Settle(rects, kMaxRects);
    // A call that cannot be clipped exactly is drawn with its whole box inside the damage.
    for (bool grown = true; grown && !rects.empty();) {
        // Growing one rectangle may make it touch another such call or another rectangle, so this
        // repeats until a pass changes nothing.
        grown = false;
        for (const DrawCallRecord& call : pAfter) {
            if (call.clippable) continue;
            for (PixelRect& r : rects)
                if (!call.box.Intersect(r).Empty() && !Contains(r, call.box)) {
                    r = Union(r, call.box);
                    grown = true;
                }
        }
        if (grown) Settle(rects, kMaxRects);
    }
    // The rectangles are disjoint here, so adding their areas counts no pixel twice.
    int64_t damaged = 0;
    for (const PixelRect& r : rects)
        damaged += Area(r);
    if (rects.empty()) {
        pPlan.kind = DamagePlan::Kind::Nothing;
    } else if (static_cast<double>(damaged) > kWholeShare * static_cast<double>(Area(pBounds))) {
        pPlan.kind = DamagePlan::Kind::Whole;
        rects.clear();
    } else {
        pPlan.kind = DamagePlan::Kind::Rects;
    }
}

std::vector<DrawCallRecord>& FrameDamage::Recording() {
    mNext.clear();
    return mNext;
}

const DamagePlan& FrameDamage::Plan(int pWidth, int pHeight, uint64_t pDevice) {
    // Without a last frame of the same size and device there is nothing to compare with. The size
    // and device are noted here, and Commit() counts a whole frame by them.
    if (!mValid || pWidth != mWidth || pHeight != mHeight || pDevice != mDevice) {
        mPlan.kind = DamagePlan::Kind::Whole;
        mPlan.rects.clear();
        mWidth = pWidth, mHeight = pHeight, mDevice = pDevice;
    } else {
        Compare(mLast, mNext, {0, 0, pWidth, pHeight}, mPlan);
    }
    return mPlan;
}

void FrameDamage::CommitWhole() {
    // Overwrites the plan first, so that Commit() counts a full frame and not the rectangles that
    // were not followed.
    mPlan.kind = DamagePlan::Kind::Whole;
    mPlan.rects.clear();
    Commit();
}

void FrameDamage::Commit() {
    switch (mPlan.kind) {
    case DamagePlan::Kind::Nothing:
        ++mCounts.nothing;
        break;
    case DamagePlan::Kind::Rects:
        ++mCounts.rects;
        for (const PixelRect& r : mPlan.rects)
            mCounts.pixelsDrawn += static_cast<uint64_t>(Area(r));
        break;
    case DamagePlan::Kind::Whole:
        ++mCounts.whole;
        mCounts.pixelsDrawn += static_cast<uint64_t>(mWidth) * static_cast<uint64_t>(mHeight);
        break;
    }
    // Swapped, not copied: the older list becomes the storage Recording() empties for the next
    // frame.
    std::swap(mLast, mNext);
    mValid = true;
}

} // namespace engine
