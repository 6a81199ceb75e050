// Rectangle layout of a UI element: anchors in the parent's rectangle, pivot, anchored position and size delta.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Camera;
class SceneObject;

// The rectangle of an element in its own local space is {-pivot * size, size}, where
//   size = (anchorMax - anchorMin) * parentSize + sizeDelta.
// Relation to SceneObject::transform(): the rect transform owns the anchored position (offset of the pivot from
// the anchor reference point in the parent's rectangle) and writes the object's transform().localPosition x and y
// from it:  localPosition = parentRect.min + lerp(anchorMin, anchorMax, pivot) * parentSize + anchoredPosition.
// z, rotation and scale stay with the transform. Every call on the rect transform, every change of a parent's
// rectangle and the layout pass before each frame's input and drawing re-apply that rule. Code that moves the
// object through its transform (localPosition, SetWorldPosition, tweens of positions) is honoured: a local
// position found changed since it was last written is turned back into an anchored position. Reparenting keeps the
// anchored position (as cloning a template into another container does), except SetParent that keeps the world
// position, whose new local position wins. An object without a rect transform counts as a zero-size rectangle at
// its origin for its children.
class RectTransform : public Component {
    QB_COMPONENT(RectTransform, "RectTransform")
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };

    // The object's rect transform, added when missing.
    static RectTransform* Of(SceneObject* pObject);

    Vec2 AnchorMin() const { return mAnchorMin; }
    Vec2 AnchorMax() const { return mAnchorMax; }
    Vec2 Pivot() const { return mPivot; }
    Vec2 SizeDelta() const { return mSizeDelta; }
    Vec2 AnchoredPosition();
    void SetAnchorMin(Vec2 pAnchor);
    void SetAnchorMax(Vec2 pAnchor);
    void SetAnchors(Vec2 pMin, Vec2 pMax);
    void SetPivot(Vec2 pPivot);
    void SetSizeDelta(Vec2 pSizeDelta);
    void SetAnchoredPosition(Vec2 pPosition);
    // Edge offsets from the anchors: lower-left corner and upper-right corner.
    Vec2 OffsetMin();
    Vec2 OffsetMax();
    void SetOffsetMin(Vec2 pOffset);
    void SetOffsetMax(Vec2 pOffset);
    // Sets the size along one axis (or both) keeping the anchors.
    void SetSizeWithCurrentAnchors(Axis pAxis, float pSize);
    void SetSize(Vec2 pSize);
    // Anchors 0..1, zero offsets: fills the parent.
    void StretchToParent();

    // The rectangle in local space and its size.
    Rect GetRect() const;
    Vec2 Size() const;
    // Corners in world space: bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(Vec3 pCorners[4]);

    // Screen point (pixels, origin bottom-left) to a local point of this rectangle, through the camera that draws
    // it (nullptr: a screen-space overlay, where world points are screen points). False when not convertible.
    bool ScreenPointToLocalPoint(Vec2 pScreen, const Camera* pCamera, Vec2& pLocal);
    bool ContainsScreenPoint(Vec2 pScreen, const Camera* pCamera);

    // Re-applies the layout rule to this object's local position (see above).
    void Sync();
    // Syncs the ancestors from the top down, then this one: world-space queries need it.
    void SyncChain();

    void Reflect(FieldVisitor& pVisitor) override;

protected:
    void Awake() override { Sync(); }

private:
    Vec2 ParentSize() const;
    Rect ParentRect() const;
    Vec2 AnchorReference(const Rect& pParentRect) const;
    void Apply();
    void RelayoutChildren();

    Vec2 mAnchorMin{0.5f, 0.5f};
    Vec2 mAnchorMax{0.5f, 0.5f};
    Vec2 mPivot{0.5f, 0.5f};
    Vec2 mSizeDelta{100, 100};
    Vec2 mAnchored{0, 0};

    // What Apply last wrote, to tell own writes from outside writes.
    bool mApplied = false;
    bool mAnchoredWins = false;
    Vec2 mAppliedLocal;
    Vec2 mAppliedReference;
    const SceneObject* mAppliedParent = nullptr;
};

} // namespace engine
