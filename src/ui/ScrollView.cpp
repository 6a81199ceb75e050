/*
 * Turns pointer drags into a normalised scroll position and places the content at minus that share
 * of its overhang.
 */
#include "ui/ScrollView.h"

#include <algorithm>

#include "engine/ui/RectTransform.h"

float ScrollView::Overhang() const {
    if (!mContent) return 0;
    float content = engine::RectTransform::Of(mContent.Get())->Size().x;
    float viewport = engine::RectTransform::Of(Owner())->Size().x;
    return std::max(0.0f, content - viewport);
}

void ScrollView::SetHorizontalNormalizedPosition(float pPosition) {
    mHorizontal = pPosition;
    if (!mContent) return;
    engine::RectTransform* content = engine::RectTransform::Of(mContent.Get());
    content->SetAnchoredPosition({-mHorizontal * Overhang(), content->AnchoredPosition().y});
}

void ScrollView::OnDrag(engine::PointerEventData& pEvent) {
    float overhang = Overhang();
    if (overhang <= 0) return;
    // Dividing by the overhang, which is above 0 here, turns movement into a share: at an overhang
    // of 400 a drag of -100 adds 0.25. The clamp lets a drag go half an overhang past either end.
    SetHorizontalNormalizedPosition(std::clamp(mHorizontal - pEvent.delta.x / overhang, -0.5f, 1.5f));
}
