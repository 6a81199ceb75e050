#include "engine/render/SceneRenderer.h"

#include <algorithm>
#include <vector>

#include "engine/core/ScratchVector.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawTarget.h"
#include "engine/render/FrameDamage.h"
#include "engine/render/WorldRenderer.h"
#include "engine/ui/BackdropCache.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRenderer.h"
#include "engine/ui/UiTree.h"

namespace engine {

namespace {
// Storage of the per-frame drawing lists, kept between frames.
std::vector<WorldRenderer*>& RendererPool() {
    static thread_local std::vector<WorldRenderer*> pool;
    return pool;
}
std::vector<Canvas*>& CanvasPool() {
    static thread_local std::vector<Canvas*> pool;
    return pool;
}

void CollectRenderers(SceneObject& pObject, std::vector<WorldRenderer*>& pOut) {
    if (!pObject.ActiveSelf() || !pObject.IsAlive()) return;
    for (auto& c : pObject.Components())
        if (auto* r = dynamic_cast<WorldRenderer*>(c.get()); r && r->Enabled() && r->IsAlive()) pOut.push_back(r);
    for (size_t i = 0; i < pObject.ChildCount(); ++i)
        CollectRenderers(*pObject.Child(i), pOut);
}

// The frame's drawing, or the part of it that pSplit selects.
void DrawScene(World& pWorld, DrawTarget& pTarget, SplitPass* pSplit) {
    Camera* camera = Camera::Main();
    const bool drawBefore = !pSplit || pSplit->drawBefore;
    pTarget.SetClip(std::nullopt);
    if (camera && drawBefore) {
        ScratchVector<WorldRenderer*> renderers(RendererPool());
        for (size_t i = 0; i < pWorld.RootCount(); ++i)
            CollectRenderers(*pWorld.Root(i), renderers.Items());
        // Insertion sort: stable without a merge buffer; the list is mostly in order already.
        for (size_t i = 1; i < renderers.size(); ++i) {
            WorldRenderer* r = renderers[i];
            size_t j = i;
            for (; j > 0 && r->SortingOrder() < renderers[j - 1]->SortingOrder(); --j)
                renderers[j] = renderers[j - 1];
            renderers[j] = r;
        }
        // Pictures not decoded yet start decoding on workers while the frame is cleared and the others drawn.
        for (WorldRenderer* r : renderers)
            r->DecodeAhead(pTarget, *camera);
        pTarget.Clear(camera->BackgroundColor());
        for (WorldRenderer* r : renderers)
            r->DrawWorld(pTarget, *camera);
    } else if (drawBefore) {
        pTarget.Clear(Color::Black());
    }
    ScratchVector<Canvas*> canvases(CanvasPool());
    RootCanvasesInDrawOrder(pWorld, canvases.Items());
    for (Canvas* canvas : canvases) {
        if (pSplit && (pSplit->stopped || (pSplit->passed && !pSplit->drawAfter))) break;
        DrawCanvas(*canvas, pTarget, pSplit);
    }
    pTarget.SetClip(std::nullopt);
}

// The frame's backdrops: the one drawn last (outer) and, when there are two, the one drawn before it (inner), whose
// kept copy serves the drawing under the outer one while that keeps changing (a scene under falling confetti under
// a pop-up's dim). Signatures of what lies under the outer one's own graphics, of that with the graphics, and of
// what lies under the inner one.
struct Backdrops {
    BackdropCache* outer = nullptr;
    BackdropCache* inner = nullptr;
    uint64_t under = 0, withOwn = 0, innerUnder = 0;
};

// The part of the frame under the inner backdrop put back from its kept copy (else drawn and kept), then the rest
// of it up to the outer backdrop.
void DrawUnderOuter(World& pWorld, DrawTarget& pTarget, const Backdrops& pBackdrops) {
    BackdropCache& inner = *pBackdrops.inner;
    const SceneObject* outer = pBackdrops.outer->Owner();
    // The inner copy is asked for only as the frame under its object; its own graphics are drawn every time.
    if (inner.Restore(pTarget, pBackdrops.innerUnder, ~pBackdrops.innerUnder) != BackdropCache::Kept::Under) {
        SplitPass under{inner.Owner(), true, false, false, false, outer};
        DrawScene(pWorld, pTarget, &under);
        inner.Store(pTarget, pBackdrops.innerUnder);
    }
    SplitPass rest{inner.Owner(), false, true, true, false, outer};
    DrawScene(pWorld, pTarget, &rest);
}

// Draws the frame with the outer backdrop's kept copy put back when it holds the frame's signatures (else the part
// under it is drawn and kept), then what lies over it. pWhole: the frame is drawn whole (no damage rectangles).
void DrawOverBackdrop(World& pWorld, DrawTarget& pTarget, const Backdrops& pBackdrops, bool pWhole) {
    BackdropCache& backdrop = *pBackdrops.outer;
    const BackdropCache::Kept kept = backdrop.Restore(pTarget, pBackdrops.under, pBackdrops.withOwn);
    if (kept != BackdropCache::Kept::WithOwn) {
        if (kept == BackdropCache::Kept::None) {
            if (pBackdrops.inner) {
                DrawUnderOuter(pWorld, pTarget, pBackdrops);
            } else {
                SplitPass under{backdrop.Owner(), true, false, false, false};
                DrawScene(pWorld, pTarget, &under);
            }
            backdrop.Store(pTarget, pBackdrops.under);
        }
        SplitPass own{backdrop.Owner(), false, true, false, false};
        DrawScene(pWorld, pTarget, &own);
        if (pWhole) backdrop.StoreWithOwnWhenStill(pTarget, pBackdrops.withOwn);
    }
    SplitPass after{backdrop.Owner(), false, false, true, false};
    DrawScene(pWorld, pTarget, &after);
}

// The signature of the frame as drawn up to pUntil, and whether pUntil was reached before pStop.
uint64_t RecordUntil(World& pWorld, DrawTarget& pTarget, const SceneObject* pUntil, const SceneObject* pStop,
                     bool& pReached) {
    SplitPass under{pUntil, true, false, false, false, pStop};
    pTarget.BeginRecording();
    DrawScene(pWorld, pTarget, &under);
    pReached = under.passed;
    return pTarget.EndRecording();
}

// The frame's backdrops, and what lies under them summed up without drawing.
Backdrops RecordBackdrops(World& pWorld, DrawTarget& pTarget) {
    BackdropCache* caches[2] = {nullptr, nullptr};
    const int count = BackdropCache::Actives(caches);
    Backdrops backdrops;
    if (count == 0) return backdrops;
    backdrops.outer = caches[0];
    if (count == 2) {
        // Which one is drawn first: the frame recorded up to each, stopped at the other.
        bool reached = false;
        for (int first : {0, 1}) {
            const uint64_t under =
                RecordUntil(pWorld, pTarget, caches[first]->Owner(), caches[1 - first]->Owner(), reached);
            if (!reached) continue;
            backdrops.inner = caches[first];
            backdrops.outer = caches[1 - first];
            backdrops.innerUnder = under;
            backdrops.inner->NoteUnder(under);
            break;
        }
    }
    BackdropCache& outer = *backdrops.outer;
    bool reached = false;
    backdrops.under = RecordUntil(pWorld, pTarget, outer.Owner(), nullptr, reached);
    SplitPass own{outer.Owner(), false, true, false, false};
    pTarget.BeginRecording();
    DrawScene(pWorld, pTarget, &own);
    const uint64_t ownSignature = pTarget.EndRecording();
    backdrops.withOwn = (backdrops.under ^ 0x9E3779B97F4A7C15ull) * 0xFF51AFD7ED558CCDull ^ ownSignature;
    outer.NoteUnder(backdrops.under);
    return backdrops;
}

void RenderTracked(World& pWorld, DrawTarget& pTarget, FrameDamage& pDamage) {
    // Recorded first; turned copies are sampled ahead here, with the clips a whole drawing would have.
    pTarget.SetSampleAheadWhenRecording(true);
    const Backdrops backdrops = RecordBackdrops(pWorld, pTarget);
    BackdropCache* backdrop = backdrops.outer;
    pTarget.BeginRecording(&pDamage.Recording());
    if (backdrop) {
        pTarget.RecordFrameCopy(backdrops.under);
        SplitPass after{backdrop->Owner(), false, true, true, false};
        DrawScene(pWorld, pTarget, &after);
    } else {
        DrawScene(pWorld, pTarget, nullptr);
    }
    pTarget.EndRecording();
    const DamagePlan& plan = pDamage.Plan(pTarget.Width(), pTarget.Height(), pTarget.DeviceId());
    bool whole = plan.kind == DamagePlan::Kind::Whole;
    // Part of the backdrop can only be put back from a kept copy of it; a still dim is kept with it from a whole
    // frame.
    if (plan.kind == DamagePlan::Kind::Rects && backdrop &&
        (backdrop->Holds(pTarget, backdrops.under, backdrops.withOwn) == BackdropCache::Kept::None ||
         backdrop->WantsWholeFrame(pTarget, backdrops.under, backdrops.withOwn)))
        whole = true;
    if (whole || plan.kind == DamagePlan::Kind::Rects) {
        if (!whole) pTarget.SetDamage(plan.rects);
        if (backdrop)
            DrawOverBackdrop(pWorld, pTarget, backdrops, whole);
        else
            DrawScene(pWorld, pTarget, nullptr);
        pTarget.SetDamage({});
    }
    pTarget.SetSampleAheadWhenRecording(false);
    if (whole && plan.kind == DamagePlan::Kind::Rects)
        pDamage.CommitWhole();
    else
        pDamage.Commit();
}
} // namespace

void RenderScene(World& pWorld, DrawTarget& pTarget, FrameDamage* pDamage) {
    UpdateLayout(pWorld);
    if (!pTarget.CanCopyFrame()) {
        if (pDamage) pDamage->Forget();
        DrawScene(pWorld, pTarget, nullptr);
        return;
    }
    if (pDamage) {
        RenderTracked(pWorld, pTarget, *pDamage);
        return;
    }
    if (!BackdropCache::Active()) {
        DrawScene(pWorld, pTarget, nullptr);
        return;
    }
    // While what lies under the backdrop stays the same, the kept copy of it is put back, and only what lies over
    // it is drawn.
    DrawOverBackdrop(pWorld, pTarget, RecordBackdrops(pWorld, pTarget), true);
}

} // namespace engine
