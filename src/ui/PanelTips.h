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

    void OnOpen() override;
    void ShowTips(const std::string& pText);
    std::string Message() const { return mTxtTip ? mTxtTip->GetText() : std::string(); }

    void Reflect(engine::FieldVisitor& pVisitor) override {
        engine::VisitRef(pVisitor, "mTxtTip", mTxtTip);
        engine::VisitRef(pVisitor, "mCvsBg", mCvsBg);
    }

protected:
    void Awake() override;

private:
    engine::Ref<engine::RectTransform> mRctBg;
};
