/*
 * Swings the needle back and forth while IsRolling is set and turns its distance from the centre
 * into a multiplier. Each Update moves the needle first and then calls SetMultiple, which reads
 * the new position back from the transform.
 */
#include "ui/MultipleRoller.h"

#include <cmath>

#include "engine/core/Time.h"

void MultipleRoller::Reflect(engine::FieldVisitor& pVisitor) {
    engine::VisitRef(pVisitor, "mRctNeedle", mRctNeedle);
    pVisitor.Field("mRollArea", mRollArea);
    pVisitor.Field("m3XArea", m3XArea);
    pVisitor.Field("m2XArea", m2XArea);
    pVisitor.Field("m1_5XArea", m1_5XArea);
    pVisitor.Field("mRollSpeed", mRollSpeed);
}

void MultipleRoller::Update() {
    if (!IsRolling) return;
    engine::RectTransform* needle = mRctNeedle.Get();
    if (!needle) return;
    engine::Transform& transform = needle->Owner()->transform();
    mNextPos = transform.localPosition +
               engine::Vec3{1, 0, 0} * (static_cast<float>(mRollDir) * mRollSpeed * engine::Time::DeltaTime());
    // The position is clamped to the end and the direction set rather than negated, so a long
    // frame can't carry the needle outside or leave it flipping there.
    if (mNextPos.x >= mRollArea.y) {
        mNextPos.x = mRollArea.y;
        mRollDir = -1;
    } else if (mNextPos.x <= mRollArea.x) {
        mNextPos.x = mRollArea.x;
        mRollDir = 1;
    }
    transform.localPosition = mNextPos;
    SetMultiple();
}

void MultipleRoller::SetMultiple() {
    engine::RectTransform* needle = mRctNeedle.Get();
    float distance = needle ? std::fabs(needle->Owner()->transform().localPosition.x) : 0.0f;
    // Left and right count alike. With the default areas a distance of 89 gives 3, 90 gives 2 and
    // 300 gives 1.5.
    if (IsInArea(distance, m3XArea))
        mMultiple = 3;
    else if (IsInArea(distance, m2XArea))
        mMultiple = 2;
    else if (IsInArea(distance, m1_5XArea))
        mMultiple = 1.5f;
    else
        mMultiple = 1;
    if (DelRolling) DelRolling(mMultiple);
}
