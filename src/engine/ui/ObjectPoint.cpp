/*
 * Finds an object by its path, and turns an object into a reference point by taking its
 * rectangle's centre through world, screen and reference space.
 */
#include "engine/ui/ObjectPoint.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

SceneObject* FindObjectByPath(std::string_view pPath) {
    World* world = World::Current();
    if (!world || pPath.empty()) return nullptr;
    size_t slash = pPath.find('/');
    SceneObject* root = world->FindRoot(std::string(pPath.substr(0, slash)));
    // With no slash, substr took the whole path as the root's name, so the root itself is the
    // answer.
    if (!root || slash == std::string_view::npos) return root;
    return root->Find(pPath.substr(slash + 1));
}

std::optional<Vec2> ReferenceCentreOf(SceneObject& pObject) {
    Canvas* canvas = nullptr;
    // The search starts at the object itself, so the nearest canvas wins.
    for (SceneObject* o = &pObject; o && !canvas; o = o->Parent())
        canvas = o->GetComponent<Canvas>();
    auto* rect = pObject.GetComponent<RectTransform>();
    if (!canvas || !rect) return std::nullopt;
    rect->SyncChain();
    Vec3 corners[4];
    rect->GetWorldCorners(corners);
    Vec3 centre{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2, corners[0].z};
    return Screen::ScreenToReference(canvas->WorldToScreen(centre));
}

} // namespace engine
