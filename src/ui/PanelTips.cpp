/*
 * Shows a toast that fades and slides in, then out, and closes itself. OnOpen runs the whole
 * motion and picks between the anchors saved in Awake and a place at the top; ShowTips only sets
 * the text.
 */
#include "ui/PanelTips.h"

#include "engine/tween/Sequence.h"
#include "engine/ui/UiTweens.h"
#include "ui/PanelGame.h"
#include "ui/UIManager.h"

void PanelTips::Awake() {
    if (auto* group = mCvsBg.Get()) mRctBg = engine::RectTransform::Of(group->Owner());
    if (auto* rect = mRctBg.Get()) {
        mAnchorMin = rect->AnchorMin();
        mAnchorMax = rect->AnchorMax();
    }
}

void PanelTips::OnOpen() {
    engine::AlphaGroup* group = mCvsBg.Get();
    engine::RectTransform* rect = mRctBg.Get();
    if (!group || !rect) return;
    // It rises 200 units into its resting place; over the result block that place is near the top.
    float base = 0;
    PanelGame* game = UIManager::Instance() ? UIManager::Instance()->GetUI<PanelGame>() : nullptr;
    if (game && game->IsResultShown()) {
        rect->SetAnchors({0.5f, 1}, {0.5f, 1});
        // With the default -300 the base is -400, so the toast slides from -500 up to rest at
        // -300.
        base = mOverResultTopY - 100;
    } else {
        rect->SetAnchors(mAnchorMin, mAnchorMax);
    }
    group->SetAlpha(0);
    rect->SetAnchoredPosition({0, base - 100});
    // Stops the tweens of an earlier toast, whose late fade-out and Close would otherwise cut this
    // one short.
    engine::Tween::KillTweensOf(group);
    engine::Tween::KillTweensOf(rect);
    engine::TweenFade(group, 1, 0.3f);
    engine::TweenAnchorPosY(rect, base + 100, 0.3f);
    engine::Ref<PanelTips> self(this);
    engine::TweenFade(group, 0, 0.3f)->SetDelay(1.6f - 0.3f);
    // The way out starts at 1.3 s and ends at 1.6 s, and only then does the panel close.
    engine::TweenAnchorPosY(rect, base - 100, 0.3f)->SetDelay(1.6f - 0.3f)->OnComplete([self] {
        if (self) self->Close();
    });
}

void PanelTips::ShowTips(const std::string& pText) {
    if (auto* label = mTxtTip.Get()) label->SetText(pText);
}
