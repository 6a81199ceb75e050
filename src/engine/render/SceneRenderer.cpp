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
        if (pSplit && pSplit->passed && !pSplit->drawAfter) break;
        DrawCanvas(*canvas, pTarget, pSplit);
    }
    pTarget.SetClip(std::nullopt);
}

// Signatures of what lies under the backdrop's own graphics, and of that with the graphics.
struct BackdropSignatures {
    uint64_t under = 0, withOwn = 0;
};

// Draws the frame with the backdrop's kept copy put back when it holds pSignatures (else the part under it is
// drawn and kept), then what lies over it. pWhole: the frame is drawn whole (no damage rectangles).
void DrawOverBackdrop(World& pWorld, DrawTarget& pTarget, BackdropCache& pBackdrop,
                      const BackdropSignatures& pSignatures, bool pWhole) {
    const BackdropCache::Kept kept = pBackdrop.Restore(pTarget, pSignatures.under, pSignatures.withOwn);
    if (kept != BackdropCache::Kept::WithOwn) {
        if (kept == BackdropCache::Kept::None) {
            SplitPass under{pBackdrop.Owner(), true, false, false, false};
            DrawScene(pWorld, pTarget, &under);
            pBackdrop.Store(pTarget, pSignatures.under);
        }
        SplitPass own{pBackdrop.Owner(), false, true, false, false};
        DrawScene(pWorld, pTarget, &own);
        if (pWhole) pBackdrop.StoreWithOwnWhenStill(pTarget, pSignatures.withOwn);
    }
    SplitPass after{pBackdrop.Owner(), false, false, true, false};
    DrawScene(pWorld, pTarget, &after);
}

// What lies under the backdrop, summed up without drawing.
BackdropSignatures RecordUnderBackdrop(World& pWorld, DrawTarget& pTarget, BackdropCache& pBackdrop) {
    BackdropSignatures signatures;
    SplitPass under{pBackdrop.Owner(), true, false, false, false};
    pTarget.BeginRecording();
    DrawScene(pWorld, pTarget, &under);
    signatures.under = pTarget.EndRecording();
    SplitPass own{pBackdrop.Owner(), false, true, false, false};
    pTarget.BeginRecording();
    DrawScene(pWorld, pTarget, &own);
    const uint64_t ownSignature = pTarget.EndRecording();
    signatures.withOwn = (signatures.under ^ 0x9E3779B97F4A7C15ull) * 0xFF51AFD7ED558CCDull ^ ownSignature;
    pBackdrop.NoteUnder(signatures.under);
    return signatures;
}

void RenderTracked(World& pWorld, DrawTarget& pTarget, FrameDamage& pDamage, BackdropCache* pBackdrop) {
    // Recorded first; turned copies are sampled ahead here, with the clips a whole drawing would have.
    pTarget.SetSampleAheadWhenRecording(true);
    BackdropSignatures signatures;
    if (pBackdrop) signatures = RecordUnderBackdrop(pWorld, pTarget, *pBackdrop);
    pTarget.BeginRecording(&pDamage.Recording());
    if (pBackdrop) {
        pTarget.RecordFrameCopy(signatures.under);
        SplitPass after{pBackdrop->Owner(), false, true, true, false};
        DrawScene(pWorld, pTarget, &after);
    } else {
        DrawScene(pWorld, pTarget, nullptr);
    }
    pTarget.EndRecording();
    const DamagePlan& plan = pDamage.Plan(pTarget.Width(), pTarget.Height(), pTarget.DeviceId());
    bool whole = plan.kind == DamagePlan::Kind::Whole;
    // Part of the backdrop can only be put back from a kept copy of it; a still dim is kept with it from a whole
    // frame.
    if (plan.kind == DamagePlan::Kind::Rects && pBackdrop &&
        (pBackdrop->Holds(pTarget, signatures.under, signatures.withOwn) == BackdropCache::Kept::None ||
         pBackdrop->WantsWholeFrame(pTarget, signatures.under, signatures.withOwn)))
        whole = true;
    if (whole || plan.kind == DamagePlan::Kind::Rects) {
        if (!whole) pTarget.SetDamage(plan.rects);
        if (pBackdrop)
            DrawOverBackdrop(pWorld, pTarget, *pBackdrop, signatures, whole);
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
    BackdropCache* backdrop = BackdropCache::Active();
    if (!pTarget.CanCopyFrame()) {
        if (pDamage) pDamage->Forget();
        DrawScene(pWorld, pTarget, nullptr);
        return;
    }
    if (pDamage) {
        RenderTracked(pWorld, pTarget, *pDamage, backdrop);
        return;
    }
    if (!backdrop) {
        DrawScene(pWorld, pTarget, nullptr);
        return;
    }
    // While what lies under the backdrop stays the same, the kept copy of it is put back, and only what lies over
    // it is drawn.
    DrawOverBackdrop(pWorld, pTarget, *backdrop, RecordUnderBackdrop(pWorld, pTarget, *backdrop), true);
}

} // namespace engine
