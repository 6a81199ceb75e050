/*
 * Keeps two descriptions of an element's place in step: the anchored position held here and the
 * local x and y in the object's transform. Sync is the meeting point: it decides which of the two
 * changed last, derives the other and remembers what it wrote. Setters call Sync first to take in
 * an outside move, then change their fields and call Apply so that the fields win. Sizes are not
 * stored but worked out through the parents on demand, so a changed rectangle must be followed by
 * RelayoutChildren.
 */
#include "engine/ui/RectTransform.h"

#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"

namespace engine {

namespace {
Vec2 Mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
} // namespace

RectTransform* RectTransform::Of(SceneObject* pObject) {
    if (!pObject) return nullptr;
    if (auto* rect = pObject->GetComponent<RectTransform>()) return rect;
    return pObject->AddComponent<RectTransform>();
}

Vec2 RectTransform::ParentSize() const {
    const SceneObject* parent = Owner() ? Owner()->Parent() : nullptr;
    const RectTransform* rect = parent ? parent->GetComponent<RectTransform>() : nullptr;
    return rect ? rect->Size() : Vec2{};
}

Rect RectTransform::ParentRect() const {
    const SceneObject* parent = Owner() ? Owner()->Parent() : nullptr;
    const RectTransform* rect = parent ? parent->GetComponent<RectTransform>() : nullptr;
    return rect ? rect->GetRect() : Rect{};
}

// Recurses upward through ParentSize until an object without a rect transform, which counts as
// zero. With anchors 0 to 1, a parent 200 wide and a size delta of -50, the width is 150.
Vec2 RectTransform::Size() const { return Mul(mAnchorMax - mAnchorMin, ParentSize()) + mSizeDelta; }

Rect RectTransform::GetRect() const {
    Vec2 size = Size();
    return {-mPivot.x * size.x, -mPivot.y * size.y, size.x, size.y};
}

Vec2 RectTransform::AnchorReference(const Rect& pParentRect) const {
    // The pivot picks the point between the two anchors. In a centred parent of 200 by 100, both
    // anchors at (1, 1) give the reference (100, 50), so an anchored position of (-10, -10) lands
    // at local (90, 40).
    Vec2 a = mAnchorMin + Mul(mAnchorMax - mAnchorMin, mPivot);
    return {pParentRect.x + a.x * pParentRect.w, pParentRect.y + a.y * pParentRect.h};
}

void RectTransform::Sync() {
    SceneObject* owner = Owner();
    if (!owner) return;
    Vec3& local = owner->transform().localPosition;
    const SceneObject* parent = owner->Parent();
    Vec2 reference = AnchorReference(ParentRect());
    // On the first sync the transform's position is the source, unless a setter or Reflect has
    // already claimed priority for the anchored one.
    if (!mApplied && !mAnchoredWins) {
        mAnchored = local.XY() - reference;
    } else if (mApplied && !mAnchoredWins && (local.x != mAppliedLocal.x || local.y != mAppliedLocal.y)) {
        // Under the same parent the move was made against the old reference, which may have
        // shifted since. Say the reference went from 100 to 150 and code moved x from 90 to 80:
        // the anchored x becomes 80 - 100 = -20 and the local x then 130. Under a new parent the
        // old reference means nothing, so the new one is used.
        mAnchored = local.XY() - (parent == mAppliedParent ? mAppliedReference : reference);
    }
    mAnchoredWins = false;
    local.x = reference.x + mAnchored.x;
    local.y = reference.y + mAnchored.y;
    mAppliedLocal = local.XY();
    mAppliedReference = reference;
    mAppliedParent = parent;
    mApplied = true;
}

void RectTransform::SyncChain() {
    std::vector<RectTransform*> chain;
    for (SceneObject* o = Owner(); o; o = o->Parent())
        if (auto* rect = o->GetComponent<RectTransform>()) chain.push_back(rect);
    // The list runs from this object upward, so it is walked backwards: world positions pass
    // through every ancestor's local position.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        (*it)->Sync();
}

void RectTransform::Apply() {
    mAnchoredWins = true;
    Sync();
}

void RectTransform::RelayoutChildren() {
    SceneObject* owner = Owner();
    if (!owner) return;
    for (size_t i = 0; i < owner->ChildCount(); ++i) {
        // A child without a rect transform ends the descent, since its own children see a
        // zero-size rectangle whatever happens above.
        if (auto* child = owner->Child(i)->GetComponent<RectTransform>()) {
            child->Sync();
            child->RelayoutChildren();
        }
    }
}

Vec2 RectTransform::AnchoredPosition() {
    Sync();
    return mAnchored;
}

void RectTransform::SetAnchoredPosition(Vec2 pPosition) {
    Sync();
    mAnchored = pPosition;
    Apply();
}

void RectTransform::SetAnchorMin(Vec2 pAnchor) { SetAnchors(pAnchor, mAnchorMax); }
void RectTransform::SetAnchorMax(Vec2 pAnchor) { SetAnchors(mAnchorMin, pAnchor); }

void RectTransform::SetAnchors(Vec2 pMin, Vec2 pMax) {
    Sync();
    if (pMin == mAnchorMin && pMax == mAnchorMax) return;
    mAnchorMin = pMin;
    mAnchorMax = pMax;
    Apply();
    RelayoutChildren();
}

void RectTransform::SetPivot(Vec2 pPivot) {
    Sync();
    if (pPivot == mPivot) return;
    mPivot = pPivot;
    Apply();
    RelayoutChildren();
}

void RectTransform::SetSizeDelta(Vec2 pSizeDelta) {
    Sync();
    if (pSizeDelta == mSizeDelta) return;
    mSizeDelta = pSizeDelta;
    // No Apply here: the element's own reference depends on the parent's rectangle, its anchors
    // and pivot, not on its size. Only the children see the change.
    RelayoutChildren();
}

Vec2 RectTransform::OffsetMin() {
    Sync();
    return mAnchored - Mul(mSizeDelta, mPivot);
}

Vec2 RectTransform::OffsetMax() {
    Sync();
    return mAnchored + Mul(mSizeDelta, Vec2{1, 1} - mPivot);
}

void RectTransform::SetOffsetMin(Vec2 pOffset) {
    Vec2 change = pOffset - OffsetMin();
    mSizeDelta = mSizeDelta - change;
    // Shifting the pivot by this share keeps the opposite edge still. With size delta 100, pivot
    // 0.5 and anchored 0 the edges are -50 and 50; setting the minimum to -30 gives change 20,
    // size delta 80 and anchored 10, so the edges are -30 and 50.
    mAnchored = mAnchored + Mul(change, Vec2{1, 1} - mPivot);
    Apply();
    RelayoutChildren();
}

void RectTransform::SetOffsetMax(Vec2 pOffset) {
    Vec2 change = pOffset - OffsetMax();
    mSizeDelta = mSizeDelta + change;
    mAnchored = mAnchored + Mul(change, mPivot);
    Apply();
    RelayoutChildren();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis pAxis, float pSize) {
    Vec2 parent = ParentSize();
    Vec2 delta = mSizeDelta;
    if (pAxis == Axis::Horizontal)
        delta.x = pSize - parent.x * (mAnchorMax.x - mAnchorMin.x);
    else
        delta.y = pSize - parent.y * (mAnchorMax.y - mAnchorMin.y);
    SetSizeDelta(delta);
}

void RectTransform::SetSize(Vec2 pSize) {
    Vec2 parent = ParentSize();
    SetSizeDelta(pSize - Mul(parent, mAnchorMax - mAnchorMin));
}

void RectTransform::StretchToParent() {
    Sync();
    mAnchorMin = {0, 0};
    mAnchorMax = {1, 1};
    mSizeDelta = {0, 0};
    mAnchored = {0, 0};
    Apply();
    RelayoutChildren();
}

void RectTransform::GetWorldCorners(Vec3 pCorners[4]) {
    SyncChain();
    Rect r = GetRect();
    SceneObject* owner = Owner();
    Vec3 local[4] = {{r.x, r.y, 0}, {r.x, r.y + r.h, 0}, {r.x + r.w, r.y + r.h, 0}, {r.x + r.w, r.y, 0}};
    for (int i = 0; i < 4; ++i)
        pCorners[i] = owner ? owner->TransformPoint(local[i]) : local[i];
}

bool RectTransform::ScreenPointToLocalPoint(Vec2 pScreen, const Camera* pCamera, Vec2& pLocal) {
    SceneObject* owner = Owner();
    if (!owner) return false;
    SyncChain();
    Vec3 world = pCamera ? pCamera->ScreenToWorldPoint({pScreen.x, pScreen.y, 0}) : Vec3{pScreen.x, pScreen.y, 0};
    pLocal = owner->InverseTransformPoint(world).XY();
    return true;
}

bool RectTransform::ContainsScreenPoint(Vec2 pScreen, const Camera* pCamera) {
    Vec2 local;
    return ScreenPointToLocalPoint(pScreen, pCamera, local) && GetRect().Contains(local);
}

void RectTransform::Reflect(FieldVisitor& pVisitor) {
    Sync();
    pVisitor.Field("anchorMin", mAnchorMin);
    pVisitor.Field("anchorMax", mAnchorMax);
    pVisitor.Field("pivot", mPivot);
    pVisitor.Field("anchoredPosition", mAnchored);
    pVisitor.Field("sizeDelta", mSizeDelta);
    // Values loaded by the visitor must win at the next Sync over the local position still in the
    // transform.
    mAnchoredWins = true;
}

} // namespace engine
