// Rect transform layout: anchors, pivots, offsets, parent resizes, direct transform writes, reparenting, cloning.
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {
// Checks the arithmetic that ties anchors, pivot, size delta and anchored position to a local
// position and a size, using a child under a 400 x 200 parent at the origin. The tests change one
// side, such as the parent's size, the transform or the hierarchy, and read the other side back at
// once, with no frame step in between. Vectors are compared per axis within a thousandth, because
// the values pass through float arithmetic.
void ExpectNear(Vec2 pActual, Vec2 pExpected) {
    EXPECT_NEAR(pActual.x, pExpected.x, 1e-3f);
    EXPECT_NEAR(pActual.y, pExpected.y, 1e-3f);
}

// Size is the anchor span times the parent size plus sizeDelta; the local position is the pivot's
// point within the anchor span plus the anchored position. In "TopBar" the anchors span the full
// width at y 100, so the size is 400 + 0 by 0 + 40, the pivot lands at y 100 - 10 = 90, and the
// lower edge at 90 - 40 = 50.
struct LayoutCase {
    const char* name;
    Vec2 anchorMin, anchorMax, pivot, anchored, sizeDelta;
    Vec2 expectLocal, expectSize, expectMin; // expectMin: lower-left corner in the parent's space
};

// Parent: 400 x 200 with a centred pivot, so its rectangle spans (-200, -100) to (200, 100).
const LayoutCase kCases[] = {
    {"Centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {50, 30}, {10, 20}, {50, 30}, {-15, 5}},
    {"BottomLeft", {0, 0}, {0, 0}, {0, 0}, {5, 5}, {50, 30}, {-195, -95}, {50, 30}, {-195, -95}},
    {"TopRight", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {50, 30}, {195, 95}, {50, 30}, {145, 65}},
    {"StretchWithMargin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -10}, {0, 0}, {380, 190}, {-190, -95}},
    {"TopBar", {0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {0, 40}, {0, 90}, {400, 40}, {-200, 50}},
    {"MiddleHalfLeftPivot",
     {0.25f, 0.5f},
     {0.75f, 0.5f},
     {0, 0.5f},
     {0, 0},
     {0, 20},
     {-100, 0},
     {200, 20},
     {-100, -10}},
};
} // namespace

class RectTransformTest : public EngineTest {
protected:
    // The parent keeps its centred pivot and stays at the origin, so its local space equals world
    // space until a test moves or scales it.
    RectTransformTest() {
        parent = SceneObject::Create("parent");
        parentRect = RectTransform::Of(parent);
        parentRect->SetSizeDelta({400, 200});
        child = SceneObject::Create("child", parent);
        childRect = RectTransform::Of(child);
    }
    // GetRect is measured from the pivot, so adding the local position moves its corner into the
    // parent's space. For "TopBar" that is (-200, -40) + (0, 90) = (-200, 50).
    Vec2 ChildMin() {
        Rect r = childRect->GetRect();
        return child->transform().localPosition.XY() + Vec2{r.x, r.y};
    }
    SceneObject* parent;
    RectTransform* parentRect;
    SceneObject* child;
    RectTransform* childRect;
};

TEST_F(RectTransformTest, AnchorsAndPivotsPlaceTheRectangle) {
    // One child goes through all cases, so each case must set all of its layout values or it would
    // inherit those of the case before.
    for (const LayoutCase& c : kCases) {
        SCOPED_TRACE(c.name);
        childRect->SetAnchors(c.anchorMin, c.anchorMax);
        childRect->SetPivot(c.pivot);
        childRect->SetSizeDelta(c.sizeDelta);
        childRect->SetAnchoredPosition(c.anchored);
        ExpectNear(child->transform().localPosition.XY(), c.expectLocal);
        ExpectNear(childRect->Size(), c.expectSize);
        ExpectNear(ChildMin(), c.expectMin);
        // Reading the value back shows that deriving the anchored position from the transform is
        // the inverse of placing it.
        ExpectNear(childRect->AnchoredPosition(), c.anchored);
    }
}

TEST_F(RectTransformTest, ParentResizeKeepsAnchoredPositionsAndStretches) {
    childRect->SetAnchors({1, 0.5f}, {1, 0.5f});
    childRect->SetAnchoredPosition({-10, 0});
    SceneObject* fill = SceneObject::Create("fill", parent);
    auto* fillRect = RectTransform::Of(fill);
    fillRect->StretchToParent();
    SceneObject* grandchild = SceneObject::Create("grandchild", fill);
    auto* grandRect = RectTransform::Of(grandchild);
    grandRect->SetAnchors({0, 0}, {0, 0});
    grandRect->SetAnchoredPosition({0, 0});

    // The child hangs 10 units left of the parent's right edge, which moves from 200 to 300, so
    // its x goes from 190 to 290. The grandchild shows that the change also passes through the
    // stretched "fill": its anchor is that rectangle's lower-left corner.
    parentRect->SetSizeDelta({600, 300});
    // Applied at once, without waiting for a layout pass.
    EXPECT_NEAR(child->transform().localPosition.x, 290, 1e-3f);
    ExpectNear(fillRect->Size(), {600, 300});
    ExpectNear(grandchild->transform().localPosition.XY(), {-300, -150});
}

TEST_F(RectTransformTest, OffsetsMoveSingleEdges) {
    childRect->StretchToParent();
    // The top edge moves down by 65 units; the bottom stays.
    childRect->SetOffsetMax({0, -65});
    ExpectNear(childRect->Size(), {400, 135});
    ExpectNear(ChildMin(), {-200, -100});
    ExpectNear(childRect->OffsetMin(), {0, 0});
    // The lower-left corner moves from (-200, -100) by (20, 10), while the upper-right edges stay,
    // so the size shrinks by the same amounts: 400 - 20 and 135 - 10.
    childRect->SetOffsetMin({20, 10});
    ExpectNear(ChildMin(), {-180, -90});
    ExpectNear(childRect->Size(), {380, 125});

    // The anchors stay stretched over 400 units, so a width of 100 has to be stored as a size
    // delta of 100 - 400 = -300.
    childRect->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 100);
    EXPECT_NEAR(childRect->Size().x, 100, 1e-3f);
    EXPECT_NEAR(childRect->SizeDelta().x, -300, 1e-3f);
}

TEST_F(RectTransformTest, DirectTransformWritesBecomeAnchoredPositions) {
    childRect->SetAnchors({1, 1}, {1, 1});
    childRect->SetAnchoredPosition({-20, -20});
    // A tween or game code moves the object through its transform.
    child->transform().localPosition = {150, 60, 0};
    // The anchor is the parent's top-right corner, (200, 100), so a local position of (150, 60)
    // reads as (-50, -40). No setter ran after the plain field write.
    ExpectNear(childRect->AnchoredPosition(), {-50, -40});
    // The moved position follows the anchor when the parent grows.
    parentRect->SetSizeDelta({500, 200});
    // The anchor moves from x 200 to 250 and the offset of -50 stays. Had the write been lost, the
    // old offset of -20 would give 230.
    ExpectNear(child->transform().localPosition.XY(), {200, 60});

    // The parent is at the origin, so this is local (0, 0), which lies (-250, -100) from the
    // corner anchor.
    child->SetWorldPosition({0, 0, 0});
    ExpectNear(childRect->AnchoredPosition(), {-250, -100});
}

TEST_F(RectTransformTest, ReparentingAndCloningKeepAnchoredPosition) {
    SceneObject* other = SceneObject::Create("other");
    auto* otherRect = RectTransform::Of(other);
    otherRect->SetSizeDelta({100, 100});
    other->transform().localPosition = {1000, 0, 0};
    childRect->SetAnchors({0, 0}, {0, 0});
    childRect->SetAnchoredPosition({10, 10});

    SceneObject* clone = SceneObject::Instantiate(*child, other);
    auto* cloneRect = clone->GetComponent<RectTransform>();
    ExpectNear(cloneRect->AnchoredPosition(), {10, 10});
    // The clone keeps its offset and not its place in the world: the lower-left corner of the 100
    // x 100 parent is (-50, -50), and adding 10 on each axis gives -40.
    ExpectNear(clone->transform().localPosition.XY(), {-40, -40});

    // Keeping the world position turns the new local position into the anchored position.
    Vec3 world = child->WorldPosition();
    child->SetParent(other, true);
    ExpectNear(child->WorldPosition().XY(), world.XY());
    // The child was at world (-190, -90), which is (-1190, -90) seen from a parent at x 1000.
    // Subtracting that parent's anchor corner, (-50, -50), gives the expected values.
    ExpectNear(childRect->AnchoredPosition(), {-1190 + 50, -90 + 50});
}

TEST_F(RectTransformTest, WorldCornersFollowRotationAndScale) {
    childRect->SetSizeDelta({20, 10});
    childRect->SetAnchoredPosition({0, 0});
    // Rotation sits on the child and scale on the parent, so the corners are right only if the
    // whole chain of transforms is applied. The bottom-left corner (-10, -5) turns to (5, -10) and
    // doubles to (10, -20).
    child->transform().localEulerAngles = {0, 0, 90};
    parent->transform().localScale = {2, 2, 1};
    Vec3 corners[4];
    childRect->GetWorldCorners(corners);
    // Bottom-left, top-left, top-right, bottom-right of the element, rotated a quarter turn and doubled.
    ExpectNear(corners[0].XY(), {10, -20});
    ExpectNear(corners[1].XY(), {0 - 10, -20});
    ExpectNear(corners[2].XY(), {-10, 20});
    ExpectNear(corners[3].XY(), {10, 20});
}
