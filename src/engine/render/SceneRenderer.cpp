#include "engine/render/SceneRenderer.h"

#include <algorithm>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawTarget.h"
#include "engine/render/WorldRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRenderer.h"
#include "engine/ui/UiTree.h"

namespace engine {

namespace {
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
        std::vector<WorldRenderer*> renderers;
        for (size_t i = 0; i < pWorld.RootCount(); ++i)
            CollectRenderers(*pWorld.Root(i), renderers);
        std::stable_sort(renderers.begin(), renderers.end(),
                         [](auto* a, auto* b) { return a->SortingOrder() < b->SortingOrder(); });
        for (WorldRenderer* r : renderers)
            r->DrawWorld(pTarget, *camera);
    }
    for (Canvas* canvas : RootCanvasesInDrawOrder(pWorld))
        DrawCanvas(*canvas, pTarget);
}

} // namespace engine
