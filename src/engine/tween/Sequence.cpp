/*
 * Builds a timeline of tweens and callbacks and plays it in either direction. The editing methods
 * pass CanEdit or Accepts and then usually Place, which keeps mItems sorted by start; edits are
 * refused once the sequence has started. ApplyPosition turns a loop position into local time,
 * RenderItems splits the move into steps and RenderItemsTo carries out each one. Tweens and
 * callbacks can run code that changes this sequence, so mVersion is compared after each and a
 * change abandons the render.
 */
#include "engine/tween/Sequence.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"

namespace engine {

SequencePtr Tween::NewSequence() {
    auto sequence = std::make_shared<Sequence>();
    Register(sequence);
    return sequence;
}

namespace {
SequencePtr Self(Sequence& pSequence) { return std::static_pointer_cast<Sequence>(pSequence.shared_from_this()); }
} // namespace

bool Sequence::CanEdit(const char* pOperation) const {
    // Edits to a killed sequence are dropped without a log entry.
    if (mKilled) return false;
    if (mStarted || mNested) {
        Log::Error(std::string("Sequence::") + pOperation +
                   ": the sequence has already started or is inside another one; item ignored");
        return false;
    }
    return true;
}

bool Sequence::Accepts(const TweenPtr& pTween, const char* pOperation) const {
    if (!CanEdit(pOperation)) return false;
    if (!pTween || pTween.get() == this || pTween->mNested || pTween->mKilled || pTween->mStarted) {
        Log::Error(std::string("Sequence::") + pOperation +
                   ": the tween is missing, killed, already started or already in a sequence; ignored");
        return false;
    }
    // Acceptance also claims the tween, so another sequence will refuse it; a caller that gets
    // true must go on to place it.
    pTween->mNested = true;
    if (pTween->LoopsForever()) {
        Log::Warning(std::string("Sequence::") + pOperation +
                     ": a tween inside a sequence cannot loop forever; "
                     "it plays once");
        pTween->mLoops = 1;
    }
    if (auto* tweener = dynamic_cast<Tweener*>(pTween.get()); tweener && tweener->IsSpeedBased()) {
        Log::Warning(std::string("Sequence::") + pOperation +
                     ": a speed-based tween inside a sequence uses its value as seconds");
        tweener->SetSpeedBased(false);
    }
    return true;
}

void Sequence::Place(double pStart, TweenPtr pTween, TweenCallback pCallback) {
    // upper_bound puts a new item after those with an equal start, so items at the same time keep
    // the order in which they were added.
    auto at = std::upper_bound(mItems.begin(), mItems.end(), pStart,
                               [](double start, const Item& item) { return start < item.start; });
    Item item{pStart, std::move(pTween), std::move(pCallback)};
    // Callbacks leave mLastStart alone, so Join after a callback still lines up with the latest
    // placed tween.
    if (item.tween) mLastStart = pStart;
    // The maximum matters for items inserted early: one ending at 2 leaves a duration of 5 as it
    // is. The span is read before the item is moved into the list.
    mDuration = std::max(mDuration, pStart + ItemSpan(item));
    mItems.insert(at, std::move(item));
}

// Moving every start by the same amount keeps the list sorted, and mLastStart moves along so that
// Join still finds the same tween.
void Sequence::Shift(double pSeconds) {
    for (auto& item : mItems)
        item.start += pSeconds;
    mDuration += pSeconds;
    mLastStart += pSeconds;
}

SequencePtr Sequence::Append(TweenPtr pTween) {
    if (Accepts(pTween, "Append")) Place(mDuration, std::move(pTween), nullptr);
    return Self(*this);
}

SequencePtr Sequence::Prepend(TweenPtr pTween) {
    if (Accepts(pTween, "Prepend")) {
        // Room is made before placing: with a TotalTime() of 2, a sequence of 3 seconds becomes 5.
        // Place then sets mLastStart to 0, so a following Join runs beside the prepended tween.
        Shift(pTween->TotalTime());
        Place(0, std::move(pTween), nullptr);
    }
    return Self(*this);
}

SequencePtr Sequence::Join(TweenPtr pTween) {
    if (Accepts(pTween, "Join")) Place(mLastStart, std::move(pTween), nullptr);
    return Self(*this);
}

SequencePtr Sequence::Insert(float pSeconds, TweenPtr pTween) {
    if (Accepts(pTween, "Insert")) Place(std::max(0.0f, pSeconds), std::move(pTween), nullptr);
    return Self(*this);
}

SequencePtr Sequence::AppendInterval(float pSeconds) {
    if (CanEdit("AppendInterval")) {
        // A Join after the interval starts together with the gap, not after it.
        mLastStart = mDuration;
        mDuration += std::max(0.0f, pSeconds);
    }
    return Self(*this);
}

SequencePtr Sequence::PrependInterval(float pSeconds) {
    if (CanEdit("PrependInterval")) Shift(std::max(0.0f, pSeconds));
    return Self(*this);
}

SequencePtr Sequence::AppendCallback(TweenCallback pCallback) {
    if (CanEdit("AppendCallback") && pCallback) Place(mDuration, nullptr, std::move(pCallback));
    return Self(*this);
}

SequencePtr Sequence::InsertCallback(float pSeconds, TweenCallback pCallback) {
    if (CanEdit("InsertCallback") && pCallback) Place(std::max(0.0f, pSeconds), nullptr, std::move(pCallback));
    return Self(*this);
}

void Sequence::ApplyPosition(double pPosition, int pLoop, bool pMute) {
    const bool backwards = mLoopType == LoopType::Yoyo && (pLoop & 1);
    // Odd yoyo passes run from the end: with a duration of 2, position 0.5 becomes local time 1.5.
    const double local = backwards ? mDuration - pPosition : pPosition;
    if (pLoop != mLastLoop) {
        // Yoyo passes meet at the same local time, so only the other loop types have to jump
        // between end and start.
        if (mLoopType != LoopType::Yoyo) {
            if (pLoop > mLastLoop) {
                RewindContent(); // the previous pass ended: start over
            } else {
                RenderItems(mDuration, true); // back into the previous pass, which had reached its end
            }
        }
        // Set after the jump, because RewindContent resets mLastLoop to 0.
        mLastLoop = pLoop;
    }
    RenderItems(local, pMute);
}

// A long step is cut at every item start, item end and callback time on the way, so that events
// fire in timeline order even when one frame spans several of them.
void Sequence::RenderItems(double pTo, bool pMute) {
    const unsigned version = mVersion;
    // Each turn moves to the nearest point strictly between mLocal and pTo, or to pTo itself.
    // Going from 0 to 5 past an item that spans 1 to 3 renders at 1, 3 and 5.
    while (mLocal != pTo) {
        const bool forwards = pTo > mLocal;
        double next = pTo;
        for (const Item& item : mItems) {
            const double points[2] = {item.start, item.start + ItemSpan(item)};
            for (double point : points)
                if (forwards ? (point > mLocal && point < next) : (point < mLocal && point > next)) next = point;
        }
        RenderItemsTo(next, pMute);
        if (version != mVersion) return;
    }
    // The loop above does nothing when mLocal already equals pTo, yet a callback at time 0 still
    // has to fire.
    if (mFreshLoop) RenderItemsTo(pTo, pMute); // first render of a pass at its very start
}

void Sequence::RenderItemsTo(double pTo, bool pMute) {
    const unsigned version = mVersion;
    const double from = mLocal;
    if (pTo >= from) {
        for (size_t i = 0; i < mItems.size(); ++i) {
            Item& item = mItems[i];
            // The list is sorted by start, so no later item can have begun either.
            if (item.start > pTo) break;
            if (item.callback) {
                // The starting point is left out, because a callback there fired in the step that
                // reached it; a fresh pass includes it. Going from 1 to 3 fires a callback at 3
                // but not one at 1.
                if (mFreshLoop ? item.start >= from : item.start > from) {
                    // The position is set before the call, so code run by the callback finds the
                    // sequence at the callback's own time.
                    mLocal = item.start;
                    mFreshLoop = false;
                    if (!pMute)
                        GuardedCall("sequence callback", Source(),
                                    item.callback); // items are fixed once started, so it cannot go away
                    if (version != mVersion) return;
                }
            } else if (!item.tween->mKilled) {
                item.tween->Render(pTo - item.start, pMute);
                if (version != mVersion) return;
            }
        }
    } else {
        // Backwards, later items go first, so where two tweens drive one value the earlier one
        // writes last.
        for (size_t i = mItems.size(); i-- > 0;) {
            Item& item = mItems[i];
            if (item.callback) {
                // Mirrors the forward rule: going from 3 to 1 fires a callback at 1 but not one at
                // 3.
                if (item.start >= pTo && item.start < from) {
                    mLocal = item.start;
                    if (!pMute) GuardedCall("sequence callback", Source(), item.callback);
                    if (version != mVersion) return;
                }
            } else if (!item.tween->mKilled && item.tween->mStarted) {
                // Items that start after pTo are held at their own time 0; tweens that have not
                // started are skipped.
                item.tween->Render(std::max(0.0, pTo - item.start), pMute);
                if (version != mVersion) return;
            }
        }
    }
    mLocal = pTo;
    mFreshLoop = false;
}

void Sequence::RewindContent() {
    // Latest first, so that where several items animate one value the earliest start value is left.
    for (size_t i = mItems.size(); i-- > 0;) {
        Item& item = mItems[i];
        if (item.tween && item.tween->mStarted && !item.tween->mKilled) item.tween->Rewind();
    }
    mLocal = 0;
    // Lets callbacks at time 0 fire again in the new pass.
    mFreshLoop = true;
    mLastLoop = 0;
}

void Sequence::ReleaseResources() {
    Tween::ReleaseResources();
    for (auto& item : mItems) {
        if (!item.tween) continue;
        item.tween->Drop();
        item.tween->ReleaseResources();
    }
    // Drops the sequence's references to its tweens and frees the callbacks with whatever they
    // captured.
    mItems.clear();
}

} // namespace engine
