// Pops its object in each time it is shown: the scale grows from a fraction to full size with a slight overshoot.
#pragma once

#include "engine/core/SceneObject.h"

class UIPopIn : public engine::Component {
    QB_COMPONENT(UIPopIn, "UIPopIn")
public:
    float mStartScale = 0.3f;
    float mDuration = 0.35f;

    void Reflect(engine::FieldVisitor& pVisitor) override {
        pVisitor.Field("mStartScale", mStartScale);
        pVisitor.Field("mDuration", mDuration);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;
};
