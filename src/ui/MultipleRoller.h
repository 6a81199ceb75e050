// The result screen's multiplier roller: a needle swinging between two ends over a scale of 3X, 2X and 1.5X.
#pragma once

#include <functional>

#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

class MultipleRoller : public engine::Component {
    QB_COMPONENT(MultipleRoller, "MultipleRoller")
public:
    // Receives the multiplier under the needle every frame while rolling.
    std::function<void(float)> DelRolling;
    // Only the needle's local horizontal position moves.
    engine::Ref<engine::RectTransform> mRctNeedle;
    // The needle's travel: x the left end, y the right end.
    engine::Vec2 mRollArea{-430, 430};
    // Half-open ranges [x, y) of the needle's distance from the centre.
    engine::Vec2 m3XArea{0, 90};
    engine::Vec2 m2XArea{90, 270};
    engine::Vec2 m1_5XArea{270, 450};
    float mRollSpeed = 600;
    bool IsRolling = false;
    float mMultiple = 1;
    int mRollDir = 1;
    engine::Vec3 mNextPos;

    // Every multiplier SetMultiple can report.
    static constexpr float kMultiples[] = {1, 1.5f, 2, 3};

    float Multiple() const { return mMultiple; }
    // The multiplier for the needle's current position (3, 2, 1.5, else 1), stored and reported.
    void SetMultiple();
    static bool IsInArea(float pValue, engine::Vec2 pArea) { return pArea.x <= pValue && pValue < pArea.y; }

    void Reflect(engine::FieldVisitor& pVisitor) override;

protected:
    void Update() override;
};
