/*
 * Draws a canvas by walking its object tree depth-first, each object's graphics before its
 * children. Alpha and clip travel down by value in NodeState, so a change made by one object
 * reaches its descendants but not its siblings. The UiDrawContext and the target's clip are shared
 * instead, so both are set again before graphics draw. A SplitPass is shared through its pointer
 * as well, which lets one object's arrival at the backdrop or the stop object affect the rest of
 * the walk.
 */
#include "engine/ui/UiRenderer.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/SceneObject.h"
#include "engine/render/DrawTarget.h"
#include "engine/ui/AlphaGroup.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawContext.h"

namespace engine {

namespace {
struct NodeState {
    float alpha = 1;
    // Intersection of the enclosing masks (none: no mask encloses the node).
    std::optional<PixelRect> clip;
};

// The mask area is the upright bounding box of the object's quad, so a rotated mask clips to that
// box and not to its slanted edges. An object without a RectTransform gives a default PixelRect.
PixelRect MaskRect(UiDrawContext& pContext, SceneObject& pObject) {
    auto* rect = pObject.GetComponent<RectTransform>();
    if (!rect) return {};
    Quad q = UiDrawContext::QuadOf(pContext.LocalToTarget(pObject), rect->GetRect());
    float x0 = q.p[0].x, x1 = q.p[0].x, y0 = q.p[0].y, y1 = q.p[0].y;
    for (const Vec2& p : q.p) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    // Edges are rounded, not the size, so two masks that share an edge also share its pixel. For x
    // from 10.4 to 20.6 the edges become 10 and 21, a width of 11.
    int ix0 = static_cast<int>(std::lround(x0)), iy0 = static_cast<int>(std::lround(y0));
    return {ix0, iy0, static_cast<int>(std::lround(x1)) - ix0, static_cast<int>(std::lround(y1)) - iy0};
}

// Draws a mask-inverted graphic everywhere except the enclosing masks' area.
void DrawOutside(Graphic& pGraphic, UiDrawContext& pContext, const PixelRect& pHole) {
    DrawTarget& target = pContext.target;
    PixelRect all = target.Bounds();
    PixelRect hole = pHole.Intersect(all);
    // Two full-width bands and two at the hole's height surround it without overlapping, so a
    // translucent graphic is not blended twice. In a 100 x 80 target with the hole {20, 10, 30,
    // 40} they are {0, 0, 100, 10}, {0, 50, 100, 30}, {0, 10, 20, 40} and {50, 10, 50, 40}.
    PixelRect bands[4] = {
        {0, 0, all.w, hole.y},
        {0, hole.y + hole.h, all.w, all.h - hole.y - hole.h},
        {0, hole.y, hole.x, hole.h},
        {hole.x + hole.w, hole.y, all.w - hole.x - hole.w, hole.h},
    };
    if (hole.Empty()) {
        target.SetClip(std::nullopt);
        pGraphic.Draw(pContext);
        return;
    }
    for (const PixelRect& band : bands) {
        if (band.Empty()) continue;
        target.SetClip(band);
        pGraphic.Draw(pContext);
    }
}

// Answers for objects other than the backdrop, whose own graphics follow drawOwn in DrawNode.
bool Drawing(const SplitPass* pSplit) { return !pSplit || (pSplit->passed ? pSplit->drawAfter : pSplit->drawBefore); }

// The graphics DrawNode would draw, for their decoding ahead (clips and split passes aside: they decide what is
// drawn where, not at what size).
void DecodeNodeAhead(SceneObject& pObject, UiDrawContext& pContext, float pAlpha) {
    // The tests for activity, alpha and mask graphics mirror DrawNode's; change them together, or
    // pictures are decoded that are not drawn, or the reverse.
    if (!pObject.ActiveSelf() || !pObject.IsAlive()) return;
    if (auto* group = pObject.GetComponent<AlphaGroup>(); group && group->Enabled())
        pAlpha = (group->IgnoreParentGroups() ? 1.0f : pAlpha) * group->Alpha();
    if (pAlpha <= 0) return;
    pContext.alpha = pAlpha;
    Mask* mask = pObject.GetComponent<Mask>();
    if (mask && !mask->Enabled()) mask = nullptr;
    for (size_t i = 0; i < pObject.Components().size(); ++i) {
        auto* graphic = dynamic_cast<Graphic*>(pObject.Components()[i].get());
        if (!graphic || !graphic->Enabled() || !graphic->IsAlive()) continue;
        if (mask && !mask->ShowMaskGraphic()) continue;
        graphic->DecodeAhead(pContext);
    }
    for (size_t i = 0; i < pObject.ChildCount(); ++i)
        DecodeNodeAhead(*pObject.Child(i), pContext, pAlpha);
}

void DrawNode(SceneObject& pObject, UiDrawContext& pContext, NodeState pState, SplitPass* pSplit) {
    if (!pObject.ActiveSelf() || !pObject.IsAlive()) return;
    // The backdrop's children come here with passed already set, so they count as drawn after it.
    if (pSplit && pSplit->passed && !pSplit->drawAfter) return;
    if (pSplit && (pSplit->stopped || &pObject == pSplit->stop)) {
        // The flag stays set in the shared SplitPass, so every later object returns here too and
        // the walk unwinds without drawing.
        pSplit->stopped = true;
        return;
    }
    // Under an alpha of 0.5, a group of 0.5 gives 0.25, or 0.5 if it ignores its parents.
    if (auto* group = pObject.GetComponent<AlphaGroup>(); group && group->Enabled())
        pState.alpha = (group->IgnoreParentGroups() ? 1.0f : pState.alpha) * group->Alpha();
    if (pState.alpha <= 0) return;
    pContext.alpha = pState.alpha;

    Mask* mask = pObject.GetComponent<Mask>();
    if (mask && !mask->Enabled()) mask = nullptr;
    const bool isBackdrop = pSplit && &pObject == pSplit->backdrop;
    // Set before the children are visited, so that Drawing switches from drawBefore to drawAfter
    // for them and for everything later.
    if (isBackdrop) pSplit->passed = true;
    const bool drawing = isBackdrop ? pSplit->drawOwn : Drawing(pSplit);
    // With drawing off only the graphics are skipped: the mask and the children are still handled,
    // since the backdrop may lie deeper and needs the right clip.
    for (size_t i = 0; drawing && i < pObject.Components().size(); ++i) {
        auto* graphic = dynamic_cast<Graphic*>(pObject.Components()[i].get());
        if (!graphic || !graphic->Enabled() || !graphic->IsAlive()) continue;
        if (mask && !mask->ShowMaskGraphic()) continue;
        if (graphic->MaskInverted() && pState.clip) {
            DrawOutside(*graphic, pContext, *pState.clip);
        } else {
            pContext.target.SetClip(pState.clip);
            graphic->Draw(pContext);
        }
    }
    // The clip narrows only after the object's own graphics, so a mask cuts its descendants and
    // not itself. The outermost mask is limited to the target's bounds, nested ones to the area
    // they have in common.
    if (mask) {
        PixelRect area = MaskRect(pContext, pObject);
        pState.clip = pState.clip ? pState.clip->Intersect(area) : area.Intersect(pContext.target.Bounds());
    }
    for (size_t i = 0; i < pObject.ChildCount(); ++i)
        DrawNode(*pObject.Child(i), pContext, pState, pSplit);
}
} // namespace

// passed and stopped are not reset here, so each pass needs a SplitPass with both false: one left
// with passed true and drawAfter false would return at the root.
void DrawCanvas(Canvas& pCanvas, DrawTarget& pTarget, SplitPass* pSplit) {
    SceneObject* root = pCanvas.Owner();
    if (!root) return;
    UiDrawContext context{pTarget, pCanvas, pCanvas.ScaleFactor(), 1};
    // A canvas's first frame decodes most of its pictures: on workers, while the first ones are drawn.
    if (pCanvas.TakeFirstDraw()) {
        DecodeNodeAhead(*root, context, 1.0f);
        context.alpha = 1;
    }
    DrawNode(*root, context, NodeState{}, pSplit);
    // The last graphic's clip would otherwise stay on the target for whatever is drawn next.
    pTarget.SetClip(std::nullopt);
}

} // namespace engine
