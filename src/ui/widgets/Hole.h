// A mask through which touches pass: nothing in its subtree (the dark overlay included) catches a pointer hit.
#pragma once

#include "engine/ui/Mask.h"

class Hole : public engine::Mask {
    QB_COMPONENT(Hole, "Hole")
public:
    // A disabled hole filters nothing, like a disabled mask.
    bool IsRaycastLocationValid(engine::Vec2, const engine::Camera*) override { return !IsActiveAndEnabled(); }
};
