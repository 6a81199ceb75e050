// Widens its rectangle on screens wider than the 1080x1920 design, in proportion; narrower screens keep the width.
#pragma once

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

class WExpander : public engine::Component {
    QB_COMPONENT(WExpander, "WExpander")
public:
    float mUIWidth = 1080;
    float mUIHeight = 1920;

    // The larger of 1 and the screen's aspect ratio over the design's.
    static float WidthFactor(float pScreenWidth, float pScreenHeight, float pUIWidth, float pUIHeight);

    void Reflect(engine::FieldVisitor& pVisitor) override {
        pVisitor.Field("mUIWidth", mUIWidth);
        pVisitor.Field("mUIHeight", mUIHeight);
    }

protected:
    void Awake() override { mRct = Owner()->GetComponent<engine::RectTransform>(); }
    void OnEnable() override;

private:
    engine::Ref<engine::RectTransform> mRct;
};
