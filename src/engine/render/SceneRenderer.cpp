#include "engine/render/SceneRenderer.h"

#include <algorithm>
#include <vector>

#include "engine/core/ScratchVector.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawTarget.h"
#include "engine/render/WorldRenderer.h"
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
} // namespace

void RenderScene(World& pWorld, DrawTarget& pTarget) {
    UpdateLayout(pWorld);
    Camera* camera = Camera::Main();
    pTarget.SetClip(std::nullopt);
    pTarget.Clear(camera ? camera->BackgroundColor() : Color::Black());
    if (camera) {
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
    for (Canvas* canvas : canvases)
        DrawCanvas(*canvas, pTarget);
}

} // namespace engine
