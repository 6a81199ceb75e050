// Walks of the UI: root canvases in drawing order, the layout pass, the raycast of elements under a point.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class Canvas;
class World;

// Root canvases of active objects: camera canvases by sort order, then overlays by sort order (ties keep the
// hierarchy order). Later canvases draw over earlier ones.
std::vector<Canvas*> RootCanvasesInDrawOrder(World& pWorld);
// The same into pOut (cleared first), reusing its storage.
void RootCanvasesInDrawOrder(World& pWorld, std::vector<Canvas*>& pOut);

// Root canvases follow the screen and every rect transform re-applies its layout rule, parents first.
void UpdateLayout(World& pWorld);

// Elements under a screen point, topmost first: the elements of each canvas from the last drawn to the first
// (overlays before camera canvases), then colliders outside canvases. An element is an object with an enabled
// graphic marked as a raycast target, or with an enabled circle collider; its shape is the collider's circle when
// it has one, else its rectangle. Inactive objects, disabled components, subtrees of alpha groups that do not block
// raycasts, objects on layers outside pLayerMask and hits rejected by a raycast filter (a mask) are skipped.
std::vector<RaycastResult> RaycastAll(World& pWorld, Vec2 pScreen, int pLayerMask = ~0);
// The same into pOut (cleared first), reusing its storage.
void RaycastAll(World& pWorld, Vec2 pScreen, int pLayerMask, std::vector<RaycastResult>& pOut);

} // namespace engine
