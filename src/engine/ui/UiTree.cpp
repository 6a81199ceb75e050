/*
 * Walks the object tree to find the root canvases, bring their layout up to date and list what
 * lies under a screen point. RaycastAll runs UpdateLayout first, so shapes are tested against
 * current rectangles. It then takes the canvases in reverse drawing order and each canvas's
 * targets in reverse pre-order, which puts the topmost hit first. Colliders outside canvases
 * follow as a second pass through the main camera. The working lists borrow their storage from
 * per-thread pools.
 */
#include "engine/ui/UiTree.h"

#include <algorithm>

#include "engine/core/ScratchVector.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/AlphaGroup.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CircleCollider.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RaycastFilter.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
std::vector<Canvas*>& CanvasPool() {
    static thread_local std::vector<Canvas*> pool;
    return pool;
}

std::vector<SceneObject*>& TargetPool() {
    static thread_local std::vector<SceneObject*> pool;
    return pool;
}

void CollectCanvases(SceneObject& pObject, std::vector<Canvas*>& pOut) {
    if (!pObject.ActiveSelf() || !pObject.IsAlive()) return;
    // The walk ends at the first enabled canvas on a branch, so canvases nested in it are not
    // listed as roots. A disabled canvas does not end it, and an enabled one below can then become
    // a root.
    if (auto* canvas = pObject.GetComponent<Canvas>(); canvas && canvas->Enabled()) {
        pOut.push_back(canvas);
        return;
    }
    for (size_t i = 0; i < pObject.ChildCount(); ++i)
        CollectCanvases(*pObject.Child(i), pOut);
}

// A parent is synced before its children, whose layout depends on it. Unlike the other walks this
// one does not test ActiveSelf, so inactive objects get their layout too.
void SyncTree(SceneObject& pObject) {
    if (!pObject.IsAlive()) return;
    if (auto* rect = pObject.GetComponent<RectTransform>()) rect->Sync();
    for (size_t i = 0; i < pObject.ChildCount(); ++i)
        SyncTree(*pObject.Child(i));
}

bool IsTarget(const SceneObject& pObject) {
    for (auto& c : pObject.Components()) {
        if (!c->Enabled() || !c->IsAlive()) continue;
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->RaycastTarget()) return true;
        if (dynamic_cast<CircleCollider*>(c.get())) return true;
    }
    return false;
}

// Pre-order list of pointer targets under pObject, honouring alpha groups' raycast blocking.
void CollectTargets(SceneObject& pObject, bool pBlocks, int pLayerMask, std::vector<SceneObject*>& pOut,
                    bool pStopAtCanvas) {
    if (!pObject.ActiveSelf() || !pObject.IsAlive()) return;
    // Used for the pass outside canvases: subtrees of enabled canvases are left out, so their
    // elements are not reported a second time.
    if (pStopAtCanvas)
        if (auto* canvas = pObject.GetComponent<Canvas>(); canvas && canvas->Enabled()) return;
    // A group that ignores its parents replaces the inherited value, so it can turn blocking back
    // on inside a subtree where it was off. That is why the walk goes on when pBlocks is false.
    if (auto* group = pObject.GetComponent<AlphaGroup>(); group && group->Enabled())
        pBlocks = group->IgnoreParentGroups() ? group->BlocksRaycasts() : (pBlocks && group->BlocksRaycasts());
    // An object on layer 5 needs bit 32 in the mask. Failing this test drops the object alone; its
    // children are still visited.
    if (pBlocks && (pLayerMask & (1 << pObject.Layer())) && IsTarget(pObject)) pOut.push_back(&pObject);
    for (size_t i = 0; i < pObject.ChildCount(); ++i)
        CollectTargets(*pObject.Child(i), pBlocks, pLayerMask, pOut, pStopAtCanvas);
}

// Filters on the object and on every ancestor must accept the point, up to the top of the
// hierarchy, so a mask on a parent also limits what can be hit below it.
bool PassesFilters(SceneObject& pObject, Vec2 pScreen, const Camera* pCamera) {
    for (SceneObject* o = &pObject; o; o = o->Parent()) {
        for (size_t i = 0; i < o->Components().size(); ++i) {
            Component* c = o->Components()[i].get();
            if (!c->Enabled() || !c->IsAlive()) continue;
            if (auto* filter = dynamic_cast<RaycastFilter*>(c);
                filter && !filter->IsRaycastLocationValid(pScreen, pCamera))
                return false;
        }
    }
    return true;
}

// The hit component when pWorld (a point on the object's plane) lies inside the object's shape.
Component* HitTest(SceneObject& pObject, Vec3 pWorld) {
    Vec2 local = pObject.InverseTransformPoint(pWorld).XY();
    Component* graphic = nullptr;
    for (auto& c : pObject.Components()) {
        if (!c->Enabled() || !c->IsAlive()) continue;
        // An enabled collider settles the result alone, even when a graphic was found before it: a
        // point in the rectangle's corner but outside the circle is a miss.
        if (auto* collider = dynamic_cast<CircleCollider*>(c.get()))
            return collider->ContainsLocal(local) ? collider : nullptr;
        // The first raycast graphic is remembered and the loop goes on, because a collider may
        // still follow.
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->RaycastTarget() && !graphic) graphic = g;
    }
    auto* rect = pObject.GetComponent<RectTransform>();
    return graphic && rect && rect->GetRect().Contains(local) ? graphic : nullptr;
}

void AddResult(std::vector<RaycastResult>& pOut, SceneObject& pObject, Component& pHit, Canvas* pCanvas, Vec3 pWorld,
               Vec2 pScreen) {
    RaycastResult r;
    r.object.Reset(&pObject);
    r.component.Reset(&pHit);
    r.canvas.Reset(pCanvas);
    r.worldPosition = pWorld;
    r.screenPosition = pScreen;
    // Taken before the push, so it equals the result's position in pOut: 0 for the topmost hit.
    r.index = static_cast<int>(pOut.size());
    pOut.push_back(std::move(r));
}
} // namespace

void RootCanvasesInDrawOrder(World& pWorld, std::vector<Canvas*>& pOut) {
    pOut.clear();
    for (size_t i = 0; i < pWorld.RootCount(); ++i)
        CollectCanvases(*pWorld.Root(i), pOut);
    // Insertion sort: stable, in place (no merge buffer), and quick on a handful of canvases.
    auto drawsBefore = [](const Canvas* a, const Canvas* b) {
        // Overlays come after camera canvases whatever their sort order; the order counts only
        // within each kind. Camera 5, overlay 0, camera 1 becomes camera 1, camera 5, overlay 0.
        bool aOverlay = a->DrawsAsOverlay(), bOverlay = b->DrawsAsOverlay();
        if (aOverlay != bOverlay) return !aOverlay;
        return a->SortOrder() < b->SortOrder();
    };
    // The part before i is already sorted. Canvases that draw after this one shift up a place, and
    // the loop stops at an equal one, so ties keep the hierarchy order.
    for (size_t i = 1; i < pOut.size(); ++i) {
        Canvas* canvas = pOut[i];
        size_t j = i;
        for (; j > 0 && drawsBefore(canvas, pOut[j - 1]); --j)
            pOut[j] = pOut[j - 1];
        pOut[j] = canvas;
    }
}

std::vector<Canvas*> RootCanvasesInDrawOrder(World& pWorld) {
    std::vector<Canvas*> canvases;
    RootCanvasesInDrawOrder(pWorld, canvases);
    return canvases;
}

void UpdateLayout(World& pWorld) {
    ScratchVector<Canvas*> canvases(CanvasPool());
    RootCanvasesInDrawOrder(pWorld, canvases.Items());
    for (Canvas* canvas : canvases) {
        // The canvas is refreshed before its tree, since the rectangles below are laid out from
        // it.
        canvas->Refresh();
        SyncTree(*canvas->Owner());
    }
}

std::vector<RaycastResult> RaycastAll(World& pWorld, Vec2 pScreen, int pLayerMask) {
    std::vector<RaycastResult> results;
    RaycastAll(pWorld, pScreen, pLayerMask, results);
    return results;
}

void RaycastAll(World& pWorld, Vec2 pScreen, int pLayerMask, std::vector<RaycastResult>& pOut) {
    pOut.clear();
    UpdateLayout(pWorld);
    // Borrowed only after UpdateLayout has returned and released its own list from the same pool.
    ScratchVector<Canvas*> canvases(CanvasPool());
    RootCanvasesInDrawOrder(pWorld, canvases.Items());
    ScratchVector<SceneObject*> targets(TargetPool());
    for (auto it = canvases.Items().rbegin(); it != canvases.Items().rend(); ++it) {
        Canvas* canvas = *it;
        targets.Items().clear();
        CollectTargets(*canvas->Owner(), true, pLayerMask, targets.Items(), false);
        // One world point serves every target of the canvas; HitTest turns it into each object's
        // local space.
        Vec3 world = canvas->ScreenToWorld(pScreen);
        const Camera* camera = canvas->RenderCamera();
        for (auto t = targets.Items().rbegin(); t != targets.Items().rend(); ++t) {
            Component* hit = HitTest(**t, world);
            // The shape is tested first, so the climb through the ancestors' filters happens only
            // for real hits.
            if (hit && PassesFilters(**t, pScreen, camera)) AddResult(pOut, **t, *hit, canvas, world, pScreen);
        }
    }
    // Colliders in the world, outside every canvas, seen through the main camera.
    if (Camera* camera = Camera::Main()) {
        // Without a main camera this pass is skipped and only canvas elements are reported.
        targets.Items().clear();
        for (size_t i = 0; i < pWorld.RootCount(); ++i)
            CollectTargets(*pWorld.Root(i), true, pLayerMask, targets.Items(), true);
        Vec3 world = camera->ScreenToWorldPoint({pScreen.x, pScreen.y, 0});
        // Reverse hierarchy order decides here too, not distance from the camera.
        for (auto t = targets.Items().rbegin(); t != targets.Items().rend(); ++t) {
            // CollectTargets also lists raycast graphics outside canvases; those without a circle
            // collider are passed over.
            if (!(*t)->GetComponent<CircleCollider>()) continue;
            Component* hit = HitTest(**t, world);
            if (hit && PassesFilters(**t, pScreen, camera)) AddResult(pOut, **t, *hit, nullptr, world, pScreen);
        }
    }
}

} // namespace engine
