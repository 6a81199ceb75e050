// The spinner that blocks the screen while a purchase runs; it turns on unscaled time.
#pragma once

#include "engine/core/SceneObject.h"
#include "ui/BasePanel.h"

class PanelLoading : public BasePanel {
    QB_COMPONENT(PanelLoading, "PanelLoading")
public:
    float mRotateSpeed = 0; // degrees per second
    engine::Ref<engine::SceneObject> mTsfLoading;

    void Reflect(engine::FieldVisitor& pVisitor) override {
        pVisitor.Field("mRotateSpeed", mRotateSpeed);
        engine::VisitRef(pVisitor, "mTsfLoading", mTsfLoading);
    }

protected:
    void Update() override;
};
