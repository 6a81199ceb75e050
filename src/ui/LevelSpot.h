// A level marker with a passed mark and an animation that marks the current level.
#pragma once

#include "engine/core/SceneObject.h"

class LevelSpot : public engine::Component {
    QB_COMPONENT(LevelSpot, "LevelSpot")
public:
    engine::Ref<engine::SceneObject> mGobPassed;
    // Any looping animation component; enabled exactly on the current level.
    engine::Ref<engine::Component> mAniCurrent;

    void Init(bool pIsPassed, bool pIsCurrent);

    void Reflect(engine::FieldVisitor& pVisitor) override {
        engine::VisitRef(pVisitor, "mGobPassed", mGobPassed);
        engine::VisitRef(pVisitor, "mAniCurrent", mAniCurrent);
    }
};
