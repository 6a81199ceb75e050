#include "puzzles/Eraser.h"

#include "engine/core/Engine.h"

void Eraser::ShowEraser(bool pShow) {
    if (auto* cursor = mCtnEraser.Get()) cursor->SetActive(pShow);
}

void Eraser::LocateEraser(engine::Vec3 pPos) {
    if (auto* cursor = mCtnEraser.Get()) cursor->SetWorldPosition(pPos);
}

void Eraser::OnPointerEnter(engine::PointerEventData&) { mIsCursorIn = true; }

void Eraser::OnPointerExit(engine::PointerEventData&) { mIsCursorIn = false; }

void Eraser::OnPointerDown(engine::PointerEventData& pEvent) {
    LocateEraser({pEvent.position.x, pEvent.position.y, 0});
    ShowEraser(true);
    mIsErasing = true;
    if (DelEraseBegin) DelEraseBegin();
}

void Eraser::OnDrag(engine::PointerEventData& pEvent) {
    if (!mIsCursorIn) return;
    LocateEraser({pEvent.position.x, pEvent.position.y, 0});
    ShowEraser(true);
}

void Eraser::OnPointerUp(engine::PointerEventData&) {
    ShowEraser(false);
    mIsErasing = false;
    // The pictures stamp this frame's moves and lift in their Update, after the pointer events: the stroke is
    // judged at the end of the frame, once they have.
    engine::Engine* engine = engine::Engine::TryGet();
    if (!engine) {
        if (DelEraseEnd) DelEraseEnd();
        return;
    }
    ++mPendingEnds;
    engine::Ref<Eraser> self(this);
    engine->CallAtEndOfFrame([self] {
        if (!self) return;
        --self->mPendingEnds;
        if (self->DelEraseEnd) self->DelEraseEnd();
    });
}
