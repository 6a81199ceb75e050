// A timeline of tweens, intervals and callbacks that plays, loops and is controlled as one tween.
#pragma once

#include <vector>

#include "engine/tween/Tween.h"

namespace engine {

// Build it before it starts (the next frame): items added later are refused. A tween added here is
// driven by the sequence from then on; set its duration, delay and loops before adding it, since its
// place on the timeline is fixed when it is added. Tweens inside read their start values when the
// sequence reaches them. Sequences loop with Restart or Yoyo (Incremental plays as Restart).
class Sequence final : public Tween, public TweenOptions<Sequence> {
public:
    Sequence() : Tween(0) {}

    // At the end of the timeline.
    SequencePtr Append(TweenPtr pTween);
    // At the start, everything else moving later by its length.
    SequencePtr Prepend(TweenPtr pTween);
    // With the item added last (same start time).
    SequencePtr Join(TweenPtr pTween);
    // At pSeconds from the start; the timeline grows if it ends later.
    SequencePtr Insert(float pSeconds, TweenPtr pTween);
    SequencePtr AppendInterval(float pSeconds);
    SequencePtr PrependInterval(float pSeconds);
    SequencePtr AppendCallback(TweenCallback pCallback);
    SequencePtr InsertCallback(float pSeconds, TweenCallback pCallback);

    size_t ItemCount() const { return mItems.size(); }

private:
    struct Item {
        double start = 0;
        TweenPtr tween;         // or
        TweenCallback callback; // at start
    };

    bool CanEdit(const char* pOperation) const;
    bool Accepts(const TweenPtr& pTween, const char* pOperation) const;
    void Place(double pStart, TweenPtr pTween, TweenCallback pCallback);
    void Shift(double pSeconds);
    double ItemSpan(const Item& pItem) const { return pItem.tween ? pItem.tween->TotalTime() : 0; }

    void ApplyPosition(double pPosition, int pLoop, bool pMute) override;
    void RewindContent() override;
    void ReleaseResources() override;
    // Brings every item to local time pTo, from mLocal; callbacks fire when their time is crossed.
    void RenderItems(double pTo, bool pMute);
    // One stretch with no item start, end or callback strictly inside it.
    void RenderItemsTo(double pTo, bool pMute);

    std::vector<Item> mItems; // ordered by start time, then by order of adding
    double mLastStart = 0;    // where the last added item starts (for Join)
    double mLocal = 0;        // local time the items were last brought to
    bool mFreshLoop = true;   // nothing rendered yet in this pass: a callback at mLocal still fires
    int mLastLoop = 0;
};

} // namespace engine
