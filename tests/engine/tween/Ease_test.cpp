// Easing curves: exact ends, known midpoints, and the in/out mirror relation.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/tween/Ease.h"

using namespace engine;

namespace {
// Kept by hand: a curve added to Ease gets the end and range checks only if it is listed here too.
const std::vector<Ease> kAllEases = {
    Ease::Linear,      Ease::InQuad,    Ease::OutQuad,    Ease::InOutQuad,    Ease::InCubic,  Ease::OutCubic,
    Ease::InOutCubic,  Ease::InQuart,   Ease::OutQuart,   Ease::InOutQuart,   Ease::InQuint,  Ease::OutQuint,
    Ease::InOutQuint,  Ease::InSine,    Ease::OutSine,    Ease::InOutSine,    Ease::InExpo,   Ease::OutExpo,
    Ease::InOutExpo,   Ease::InCirc,    Ease::OutCirc,    Ease::InOutCirc,    Ease::InBack,   Ease::OutBack,
    Ease::InOutBack,   Ease::InElastic, Ease::OutElastic, Ease::InOutElastic, Ease::InBounce, Ease::OutBounce,
    Ease::InOutBounce,
};
} // namespace

TEST(EaseTest, EveryCurveStartsAtZeroAndEndsExactlyAtOneAndHoldsOutsideTheRange) {
    for (Ease ease : kAllEases) {
        SCOPED_TRACE(std::string(EaseName(ease)));
        // The ends are compared without a tolerance, so a curve whose formula only comes close to
        // 0 or 1 there fails.
        EXPECT_EQ(EvaluateEase(ease, 0.0f), 0.0f);
        EXPECT_EQ(EvaluateEase(ease, 1.0f), 1.0f);
        // Outside the range the nearest end value holds. This applies to back and elastic as well,
        // although they leave 0 to 1 inside it.
        EXPECT_EQ(EvaluateEase(ease, -0.5f), 0.0f);
        EXPECT_EQ(EvaluateEase(ease, 1.5f), 1.0f);
        // Every ordered comparison with NaN is false, so a plain pair of range checks can let it
        // through. It has to count as the start.
        EXPECT_EQ(EvaluateEase(ease, std::nanf("")), 0.0f);
    }
}

TEST(EaseTest, KnownValues) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // Many rows follow from one another. OutBack at 0.5 is 1 - (-0.0876975) = 1.0876975, and
    // InOutBounce at 0.25 is InBounce at 0.5 halved, 0.234375 / 2 = 0.1171875. InOutBack at 0.25
    // is not half of InBack at 0.5, since its constant differs.
    const Case cases[] = {
        {Ease::Linear, 0.3f, 0.3f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InSine, 0.5f, 1 - std::sqrt(0.5f)},
        {Ease::OutSine, 0.5f, std::sqrt(0.5f)},
        {Ease::InOutSine, 0.25f, (1 - std::sqrt(0.5f)) / 2},
        {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::InOutBack, 0.25f, -0.0996818f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::OutBounce, 0.2f, 0.3025f},
        {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::InOutBounce, 0.25f, 0.1171875f},
        {Ease::OutElastic, 0.5f, 1.015625f},
        {Ease::InElastic, 0.5f, -0.015625f},
        {Ease::InExpo, 0.5f, 1.0f / 32},
        {Ease::OutCirc, 0.5f, std::sqrt(0.75f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(EaseName(c.ease)) + " at " + std::to_string(c.t));
        EXPECT_NEAR(EvaluateEase(c.ease, c.t), c.expected, 1e-5f);
    }
}

TEST(EaseTest, InCurvesMirrorOutCurvesAndInOutCurvesPassTheMiddle) {
    struct Family {
        Ease in, out, inOut;
        bool inOutIsSqueezedIn; // back and elastic use a stronger constant in their in/out form
    };
    const Family families[] = {
        {Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, true},
        {Ease::InCubic, Ease::OutCubic, Ease::InOutCubic, true},
        {Ease::InQuart, Ease::OutQuart, Ease::InOutQuart, true},
        {Ease::InQuint, Ease::OutQuint, Ease::InOutQuint, true},
        {Ease::InSine, Ease::OutSine, Ease::InOutSine, true},
        {Ease::InExpo, Ease::OutExpo, Ease::InOutExpo, true},
        {Ease::InCirc, Ease::OutCirc, Ease::InOutCirc, true},
        {Ease::InBounce, Ease::OutBounce, Ease::InOutBounce, true},
        {Ease::InBack, Ease::OutBack, Ease::InOutBack, false},
        {Ease::InElastic, Ease::OutElastic, Ease::InOutElastic, false},
    };
    for (const Family& f : families) {
        SCOPED_TRACE(std::string(EaseName(f.in)));
        // Ten samples from about 0.05 to 0.95. They stay off the ends, and because they lie evenly
        // about 0.5, each one's mirror 1 - t is close to another sample.
        for (float t = 0.05f; t < 1; t += 0.1f) {
            // For quad at 0.5 this reads 0.25 = 1 - 0.75. The tolerance is wider than for the
            // known values because both sides carry float rounding.
            EXPECT_NEAR(EvaluateEase(f.in, t), 1 - EvaluateEase(f.out, 1 - t), 1e-4f);
            // The in/out form is point-symmetric about the middle.
            EXPECT_NEAR(EvaluateEase(f.inOut, t), 1 - EvaluateEase(f.inOut, 1 - t), 1e-4f);
        }
        // The samples above skip 0.5 itself, so the crossing is checked on its own.
        EXPECT_NEAR(EvaluateEase(f.inOut, 0.5f), 0.5f, 1e-5f);
        // The first half of the in/out form is the in form at double speed and half height. For
        // quad at 0.2, the in form at 0.4 gives 0.16, and half of that is 0.08.
        if (f.inOutIsSqueezedIn) { EXPECT_NEAR(EvaluateEase(f.inOut, 0.2f), EvaluateEase(f.in, 0.4f) / 2, 1e-4f); }
    }
}
