#include "engine/render/SceneRenderer.h"

#include <algorithm>
#include <vector>

#include "engine/core/ScratchVector.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawTarget.h"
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
    if (drawBefore) pTarget.Clear(camera ? camera->BackgroundColor() : Color::Black());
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
        for (WorldRenderer* r : renderers)
            r->DrawWorld(pTarget, *camera);
    }
    ScratchVector<Canvas*> canvases(CanvasPool());
    RootCanvasesInDrawOrder(pWorld, canvases.Items());
    for (Canvas* canvas : canvases) {
        if (pSplit && pSplit->passed && !pSplit->drawAfter) break;
        DrawCanvas(*canvas, pTarget, pSplit);
    }
    pTarget.SetClip(std::nullopt);
}
} // namespace

void RenderScene(World& pWorld, DrawTarget& pTarget) {
    UpdateLayout(pWorld);
    BackdropCache* backdrop = BackdropCache::Active();
    if (!backdrop || !pTarget.CanCopyFrame()) {
        DrawScene(pWorld, pTarget, nullptr);
        return;
    }
    // What lies under the backdrop is summed up without drawing; while that stays the same, the kept copy of it
    // (dimmed) is put back, and only what lies over it is drawn.
    SplitPass before{backdrop->Owner(), true, false, false};
    pTarget.BeginRecording();
    DrawScene(pWorld, pTarget, &before);
    const uint64_t signature = pTarget.EndRecording();
    if (!backdrop->Restore(pTarget, signature)) {
        before.passed = false;
        DrawScene(pWorld, pTarget, &before);
        backdrop->Store(pTarget, signature);
    }
    SplitPass after{backdrop->Owner(), false, true, false};
    DrawScene(pWorld, pTarget, &after);
}

} // namespace engine
