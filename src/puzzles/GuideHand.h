// A hand guide that rubs back and forth over its spot while shown; it fades in each time it shows.
#pragma once

#include "engine/core/SceneObject.h"
#include "engine/tween/Tween.h"

class GuideHand : public engine::Component {
    QB_COMPONENT(GuideHand, "GuideHand")
public:
    engine::Vec3 mSwing{1.2f, 0.4f, 0}; // world units from the rest position to either end
    float mPeriod = 1.2f;               // seconds for one stroke there and back
    static constexpr float kFadeInSeconds = 0.25f;

    void Reflect(engine::FieldVisitor& pVisitor) override {
        pVisitor.Field("mSwing", mSwing);
        pVisitor.Field("mPeriod", mPeriod);
    }

protected:
    void Awake() override { mRest = Owner()->transform().localPosition; }
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Vec3 mRest;
};
