/*
 * Combines group settings by walking from an object up through its parents at each call; nothing
 * is cached, so a changed setting counts at the next call.
 */
#include "engine/ui/AlphaGroup.h"

#include "engine/core/SceneObject.h"

namespace engine {

float AlphaGroup::AlphaFor(const SceneObject* pObject) {
    float alpha = 1;
    for (const SceneObject* o = pObject; o; o = o->Parent()) {
        auto* group = o->GetComponent<AlphaGroup>();
        // A disabled group is passed over whole, its ignore flag included.
        if (!group || !group->Enabled()) continue;
        // Multiplied before the ignore test, so the group that ends the walk still counts: 0.5
        // inside 0.5 gives 0.25.
        alpha *= group->mAlpha;
        if (group->mIgnoreParentGroups) break;
    }
    return alpha;
}

bool AlphaGroup::InteractableFor(const SceneObject* pObject) {
    for (const SceneObject* o = pObject; o; o = o->Parent()) {
        auto* group = o->GetComponent<AlphaGroup>();
        if (!group || !group->Enabled()) continue;
        if (!group->mInteractable) return false;
        if (group->mIgnoreParentGroups) break;
    }
    return true;
}

void AlphaGroup::Reflect(FieldVisitor& pVisitor) {
    pVisitor.Field("alpha", mAlpha);
    pVisitor.Field("interactable", mInteractable);
    pVisitor.Field("blocksRaycasts", mBlocksRaycasts);
    pVisitor.Field("ignoreParentGroups", mIgnoreParentGroups);
}

} // namespace engine
