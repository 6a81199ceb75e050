// The hand guide of the first draw levels: a hand that traces the expected stroke again and again.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"

// mPath holds anchored positions of the hand (canvas units from the guide's centre) along the stroke. The hand
// travels the whole path in mDuration seconds at an even speed, rests mPause seconds at its end, and starts over.
class DrawGuide : public engine::Component {
    QB_COMPONENT(DrawGuide, "DrawGuide")
public:
    engine::Ref<engine::SceneObject> mHand;
    std::vector<engine::Vec3> mPath;
    float mDuration = 2.0f;
    float mPause = 0.6f;
    // Each time the guide shows, the hand fades in.
    static constexpr float kFadeInSeconds = 0.25f;

    // The hand's position mSeconds into a round.
    engine::Vec2 PositionAt(float pSeconds) const;

    void Reflect(engine::FieldVisitor& pVisitor) override;

protected:
    void OnEnable() override;
    void Update() override;

private:
    float mClock = 0;
};
