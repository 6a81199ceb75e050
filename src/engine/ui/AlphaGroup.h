// Group settings for a UI subtree: an alpha that multiplies every element below, interactivity, raycast blocking.
#pragma once

#include "engine/core/Component.h"

namespace engine {

class SceneObject;

class AlphaGroup : public Component {
    QB_COMPONENT(AlphaGroup, "AlphaGroup")
public:
    float Alpha() const { return mAlpha; }
    void SetAlpha(float pAlpha) { mAlpha = pAlpha < 0 ? 0 : (pAlpha > 1 ? 1 : pAlpha); }
    bool Interactable() const { return mInteractable; }
    void SetInteractable(bool pInteractable) { mInteractable = pInteractable; }
    // False: no element of the subtree takes pointer hits (the pointer passes through to what lies below).
    bool BlocksRaycasts() const { return mBlocksRaycasts; }
    void SetBlocksRaycasts(bool pBlocks) { mBlocksRaycasts = pBlocks; }
    // True: groups above this one do not apply to the subtree.
    bool IgnoreParentGroups() const { return mIgnoreParentGroups; }
    void SetIgnoreParentGroups(bool pIgnore) { mIgnoreParentGroups = pIgnore; }

    // Combined alpha and interactivity of the groups enclosing an object (the object's own included).
    static float AlphaFor(const SceneObject* pObject);
    static bool InteractableFor(const SceneObject* pObject);

    void Reflect(FieldVisitor& pVisitor) override;

private:
    float mAlpha = 1;
    bool mInteractable = true;
    bool mBlocksRaycasts = true;
    bool mIgnoreParentGroups = false;
};

} // namespace engine
