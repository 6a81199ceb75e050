/*
 * Turns pointer events into one recorded stroke. A press resets the points, the length and the
 * touched list, drags extend them while the pointer is inside the area, and the lift clears the
 * visible line and defers the report to the end of the frame. The press, drag and lift handlers
 * each also look for a hit point under the pointer, and the number collected is what DelDrawEnd
 * receives. InitDrawer has to run before the first stroke, because it sets the pencil and the
 * depth the line is drawn at.
 */
#include "puzzles/LineDrawer.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/ui/EventSystem.h"
#include "foundation/Const.h"
#include "foundation/Tools.h"

using engine::PointerEventData;
using engine::Vec3;

void LineDrawer::Awake() {
    if (auto* dust = mDustFx.Get()) mDustFxTrans.Reset(dust->Owner());
}

float LineDrawer::DrawLength() const {
    // Smooth points are laid out MIN_DELTA apart, so counting them is enough: 40 points give 40 *
    // 0.05 = 2 units.
    return mSmoothDraw ? static_cast<float>(mLinePositions.size()) * MIN_DELTA : mDrawLength;
}

void LineDrawer::InitDrawer(engine::SceneObject* pTransPencil, engine::Color pDrawColor) {
    if (auto* line = mLineRenderer.Get()) {
        line->SetStartColor(engine::Color::White());
        line->SetEndColor(engine::Color::White());
    }
    if (auto* dust = mDustFx.Get()) dust->SetStartColor(pDrawColor);
    mTransPencil.Reset(pTransPencil);
    ShowPencil(false);
    mLineZ = Owner()->WorldPosition().z;
    mTouchedPath.clear();
    // Smooth mode falls back to off here, so SetSmoothDraw(true) only lasts when it is called
    // after InitDrawer.
    mSmoothDraw = false;
}

void LineDrawer::ShowPencil(bool pShow) {
    if (auto* pencil = mTransPencil.Get()) pencil->SetActive(pShow);
}

void LineDrawer::LocatePencil(Vec3 pPos) {
    if (auto* pencil = mTransPencil.Get()) pencil->SetWorldPosition(pPos);
}

void LineDrawer::LocateDustFx(Vec3 pPos) {
    if (auto* dust = mDustFxTrans.Get()) dust->SetWorldPosition({pPos.x, pPos.y, pPos.z - 0.01f});
}

void LineDrawer::OnPointerEnter(PointerEventData&) { mIsCursorIn = true; }

void LineDrawer::OnPointerExit(PointerEventData&) { mIsCursorIn = false; }

void LineDrawer::OnPointerDown(PointerEventData& pEvent) {
    // First: the owner may still move the picture back to rest before the stroke hits its points.
    if (DelDrawBegin) DelDrawBegin();
    // Until this point the previous stroke's points and hits are still readable, also from
    // DelDrawBegin; OnEnd empties only the line renderer.
    mTouchedPath.clear();
    mLinePositions.clear();
    mDrawLength = 0;
    Vec3 hit = pEvent.pointerCurrentRaycast.worldPosition;
    Vec3 point{hit.x, hit.y, mLineZ};
    mLinePositions.push_back(point);
    DrawLine();
    CheckIfHitRihgtPoint(pEvent);
    LocatePencil({pEvent.position.x, pEvent.position.y, 0});
    LocateDustFx(point);
    ShowPencil(true);
    if (auto* dust = mDustFx.Get()) dust->Play();
}

void LineDrawer::OnDrag(PointerEventData& pEvent) {
    // Outside the area nothing is recorded, but the stroke stays open: on return, the next segment
    // runs straight from the last recorded point to the new one.
    if (!mIsCursorIn) return;
    Vec3 hit = pEvent.pointerCurrentRaycast.worldPosition;
    Vec3 end{hit.x, hit.y, mLineZ};
    Vec3 last = mLinePositions.empty() ? end : mLinePositions.back();
    if (mSmoothDraw) {
        for (const Vec3& p : Tools::GenerateSmoothPoints(last, end, MIN_DELTA))
            mLinePositions.push_back(p);
        DrawLine();
    } else {
        float distance = Vec3::Distance(last, end);
        // The distance is measured from the last recorded point, not from the last event, so slow
        // movement adds up: 0.03 units away is skipped, and 0.06 away from that same point is then
        // recorded.
        if (distance >= MIN_DELTA) {
            mDrawLength += distance;
            mLinePositions.push_back(end);
            if (auto* line = mLineRenderer.Get()) {
                // Appends a single position instead of copying the whole stroke again; this relies
                // on the DrawLine call at the press having put the first point into the renderer.
                line->SetPositionCount(line->PositionCount() + 1);
                line->SetPosition(line->PositionCount() - 1, end);
            }
        }
    }
    CheckIfHitRihgtPoint(pEvent);
    LocatePencil({pEvent.position.x, pEvent.position.y, 0});
    LocateDustFx(end);
}

void LineDrawer::OnPointerUp(PointerEventData& pEvent) {
    if (mIsCursorIn) mLinePositions.push_back(pEvent.pointerCurrentRaycast.worldPosition);
    DrawLine();
    CheckIfHitRihgtPoint(pEvent);
    ShowPencil(false);
    if (auto* dust = mDustFx.Get()) dust->Stop();
    OnEnd();
}

void LineDrawer::DrawLine() {
    if (auto* line = mLineRenderer.Get()) line->SetPositions(mLinePositions);
}

void LineDrawer::CheckIfHitRihgtPoint(PointerEventData& pEvent) {
    engine::EventSystem* events = engine::EventSystem::Current();
    if (!events) return;
    int layer = Const::Layer::CorrectPoint();
    // One call takes at most one hit point: the first object on the layer ends the search, whether
    // or not it was touched before.
    for (const engine::RaycastResult& result : events->RaycastAll(pEvent.position)) {
        engine::SceneObject* object = result.object.Get();
        if (!object || object->Layer() != layer) continue;
        bool touched = std::any_of(mTouchedPath.begin(), mTouchedPath.end(),
                                   [&](const engine::Ref<engine::SceneObject>& r) { return r.Get() == object; });
        if (!touched) {
            // The point disappears as feedback, while its entry in mTouchedPath keeps it in the
            // count.
            object->SetActive(false);
            mTouchedPath.emplace_back(object);
        }
        return;
    }
}

void LineDrawer::OnEnd() {
    if (auto* line = mLineRenderer.Get()) line->SetPositionCount(0);
    engine::Ref<LineDrawer> self(this);
    // The deferred call holds a Ref instead of the bare pointer, because the drawer may be
    // destroyed before the frame ends.
    engine::Engine::Get().CallAtEndOfFrame([self] {
        if (self) self->DelayEnd();
    });
}

void LineDrawer::DelayEnd() {
    // The hit count goes out before the points, so a DelDrawEnd handler runs before the
    // DelDrawLinePoints handler sees the stroke.
    if (DelDrawEnd) DelDrawEnd(TouchedCount());
    if (DelDrawLinePoints) DelDrawLinePoints(mLinePositions);
}

void LineDrawer::Reflect(engine::FieldVisitor& pVisitor) {
    engine::VisitRef(pVisitor, "mLineRenderer", mLineRenderer);
    engine::VisitRef(pVisitor, "mDustFx", mDustFx);
}
