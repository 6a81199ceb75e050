// The toast: a short message that rises in, stays 1.6 s in all, and goes by itself.
#pragma once

#include <string>

#include "engine/ui/AlphaGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "ui/BasePanel.h"

class PanelTips : public BasePanel {
    QB_COMPONENT(PanelTips, "PanelTips")
public:
    engine::Ref<engine::Text> mTxtTip;
    engine::Ref<engine::AlphaGroup> mCvsBg;
    // While the result block is up the toast rests this far below the top edge (over the riddle ribbon) instead
    // of over the result's buttons.
    float mOverResultTopY = -300;

    void OnOpen() override;
    void ShowTips(const std::string& pText);
    std::string Message() const { return mTxtTip ? mTxtTip->GetText() : std::string(); }

    void Reflect(engine::FieldVisitor& pVisitor) override {
        engine::VisitRef(pVisitor, "mTxtTip", mTxtTip);
        engine::VisitRef(pVisitor, "mCvsBg", mCvsBg);
        pVisitor.Field("mOverResultTopY", mOverResultTopY);
    }

protected:
    void Awake() override;

private:
    engine::Ref<engine::RectTransform> mRctBg;
    // The toast's own anchors from the view (its usual place).
    engine::Vec2 mAnchorMin, mAnchorMax;
};
