/*
 * Moves a hand along a path of straight pieces in an endless round. OnEnable restarts the clock
 * and the fade, Update advances the clock and places the hand, and PositionAt turns the clock into
 * a point by walking the pieces by length, so uneven point spacing does not change the speed.
 */
#include "puzzles/DrawGuide.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTweens.h"

engine::Vec2 DrawGuide::PositionAt(float pSeconds) const {
    if (mPath.empty()) return {};
    float total = 0;
    for (size_t i = 1; i < mPath.size(); ++i)
        total += engine::Vec3::Distance(mPath[i - 1], mPath[i]);
    // The clamp holds the hand at the end during the pause: with 2 s of travel and 0.6 s of rest,
    // seconds 2.0 to 2.6 all give 1.
    float t = mDuration > 0 ? std::clamp(pSeconds / mDuration, 0.0f, 1.0f) : 1.0f;
    float wanted = total * t;
    for (size_t i = 1; i < mPath.size(); ++i) {
        float piece = engine::Vec3::Distance(mPath[i - 1], mPath[i]);
        // For pieces of 30 and 10 at t = 0.875, wanted is 35: the first piece uses up 30 and the
        // remaining 5 is halfway along the second. Repeated points have length 0 and are skipped,
        // which avoids a division by zero.
        if (wanted <= piece && piece > 0) return engine::Vec3::Lerp(mPath[i - 1], mPath[i], wanted / piece).XY();
        wanted -= piece;
    }
    return mPath.back().XY();
}

void DrawGuide::OnEnable() {
    mClock = 0;
    engine::SceneObject* hand = mHand.Get();
    if (auto* image = hand ? hand->GetComponent<engine::Image>() : nullptr) {
        engine::Tween::KillTweensOf(image);
        image->SetAlpha(0);
        engine::TweenFade(image, 1, kFadeInSeconds);
    }
}

void DrawGuide::Update() {
    engine::SceneObject* hand = mHand.Get();
    if (!hand) return;
    // The lower limit keeps fmod from dividing by zero when both times are 0.
    float round = std::max(0.01f, mDuration + mPause);
    mClock = std::fmod(mClock + engine::Time::DeltaTime(), round);
    engine::RectTransform::Of(hand)->SetAnchoredPosition(PositionAt(mClock));
}

void DrawGuide::Reflect(engine::FieldVisitor& pVisitor) {
    engine::VisitRef(pVisitor, "mHand", mHand);
    pVisitor.Field("mPath", mPath);
    pVisitor.Field("mDuration", mDuration);
    pVisitor.Field("mPause", mPause);
}
