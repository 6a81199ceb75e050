#include "ui/PanelTips.h"

#include "engine/tween/Sequence.h"
#include "engine/ui/UiTweens.h"

void PanelTips::Awake() {
    if (auto* group = mCvsBg.Get()) mRctBg = engine::RectTransform::Of(group->Owner());
}

void PanelTips::OnOpen() {
    engine::AlphaGroup* group = mCvsBg.Get();
    engine::RectTransform* rect = mRctBg.Get();
    if (!group || !rect) return;
    group->SetAlpha(0);
    rect->SetAnchoredPosition({0, -100});
    engine::Tween::KillTweensOf(group);
    engine::Tween::KillTweensOf(rect);
    engine::TweenFade(group, 1, 0.3f);
    engine::TweenAnchorPosY(rect, 100, 0.3f);
    engine::Ref<PanelTips> self(this);
    engine::TweenFade(group, 0, 0.3f)->SetDelay(1.6f - 0.3f);
    engine::TweenAnchorPosY(rect, -100, 0.3f)->SetDelay(1.6f - 0.3f)->OnComplete([self] {
        if (self) self->Close();
    });
}

void PanelTips::ShowTips(const std::string& pText) {
    if (auto* label = mTxtTip.Get()) label->SetText(pText);
}
