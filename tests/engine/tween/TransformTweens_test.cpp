// Transform shortcuts: moves, scales, rotation, jumps, punches and shakes on scene objects.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/tween/TransformTweens.h"
#include "support/EngineFixture.h"

using namespace engine;

using TransformTweensTest = EngineTest;

TEST_F(TransformTweensTest, MovesScalesAndRotationReachTheirEnds) {
    struct Case {
        const char* name;
        std::function<TweenerPtr(SceneObject*)> start;
        std::function<bool(const Transform&)> reached;
    };
    // Objects start at (1, 1, 0), so the single-axis rows also check that the other axes are left
    // alone: moving x to 7 must give (7, 1, 0).
    const Case cases[] = {
        {"local move",
         [](SceneObject* o) {
             return TweenLocalMove(o, {3, 4, 5}, 0.5f);
         },
         [](const Transform& t) {
             return t.localPosition == Vec3{3, 4, 5};
         }},
        {"local x", [](SceneObject* o) { return TweenLocalMoveX(o, 7, 0.5f); },
         [](const Transform& t) {
             return t.localPosition == Vec3{7, 1, 0};
         }},
        {"local y", [](SceneObject* o) { return TweenLocalMoveY(o, -7, 0.5f); },
         [](const Transform& t) {
             return t.localPosition == Vec3{1, -7, 0};
         }},
        {"scale",
         [](SceneObject* o) {
             return TweenScale(o, {2, 3, 4}, 0.5f);
         },
         [](const Transform& t) {
             return t.localScale == Vec3{2, 3, 4};
         }},
        {"uniform scale", [](SceneObject* o) { return TweenScale(o, 0.0f, 0.5f); },
         [](const Transform& t) { return t.localScale == Vec3::Zero(); }},
        {"scale x", [](SceneObject* o) { return TweenScaleX(o, 0.0f, 0.5f); },
         [](const Transform& t) {
             return t.localScale == Vec3{0, 1, 1};
         }},
        {"scale y", [](SceneObject* o) { return TweenScaleY(o, 2.0f, 0.5f); },
         [](const Transform& t) {
             return t.localScale == Vec3{1, 2, 1};
         }},
        {"rotate z", [](SceneObject* o) { return TweenRotateZ(o, 720, 0.5f); },
         [](const Transform& t) {
             // The angle must stay at 720 rather than wrap to 0, so two full turns can be told
             // from none.
             return t.localEulerAngles == Vec3{0, 0, 720};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* object = SceneObject::Create(c.name);
        object->transform().localPosition = {1, 1, 0};
        auto tween = c.start(object);
        // The shortcuts set the object as the tween's target themselves, which is what lets tweens
        // be found and killed by object.
        EXPECT_EQ(tween->Target(), object);
        engine.RunFrames(15);
        // At half the duration the end must not be reached yet, which catches a tween that jumps
        // there at once.
        EXPECT_FALSE(c.reached(object->transform()));
        engine.RunFrames(15);
        // After 30 frames, or 0.5 s, the end value is compared exactly, with no tolerance.
        EXPECT_TRUE(c.reached(object->transform()));
    }
}

TEST_F(TransformTweensTest, WorldMoveEndsAtTheWorldPositionUnderAScaledParent) {
    auto* parent = SceneObject::Create("parent");
    parent->transform().localPosition = {100, 0, 0};
    parent->transform().localScale = {2, 2, 1};
    auto* child = SceneObject::Create("child", parent);
    TweenMove(child, {50, 20, 0}, 0.5f);
    engine.RunFrames(30);
    EXPECT_NEAR(child->WorldPosition().x, 50, 1e-3f);
    EXPECT_NEAR(child->WorldPosition().y, 20, 1e-3f);
    // The world target is turned into the parent's space: (50 - 100) / 2 = -25.
    EXPECT_NEAR(child->transform().localPosition.x, -25, 1e-3f);
}

TEST_F(TransformTweensTest, JumpArcsAboveTheStraightPathAndLandsExactly) {
    auto* coin = SceneObject::Create("coin");
    coin->transform().localPosition = {0, 0, 0};
    TweenLocalJump(coin, {60, 30, 0}, 200, 1, 0.5f)->SetEase(Ease::Linear);
    engine.RunFrames(15); // half way: straight path at (30, 15), plus the full jump height
    EXPECT_NEAR(coin->transform().localPosition.x, 30, 1e-2f);
    // The straight path is at 15 here and the arc adds its full 200 at the middle of a single
    // jump.
    EXPECT_NEAR(coin->transform().localPosition.y, 215, 1e-2f);
    engine.RunFrames(15);
    EXPECT_EQ(coin->transform().localPosition, (Vec3{60, 30, 0}));

    auto* card = SceneObject::Create("card");
    card->transform().localPosition = {5, 5, 0};
    std::vector<float> heights;
    // Start and end are the same point, so the recorded heights show the arc alone. The update
    // callback keeps references to heights and card, which therefore have to outlive the tween.
    TweenLocalJump(card, {5, 5, 0}, 100, 3, 0.9f)->SetEase(Ease::Linear)->OnUpdate([&] {
        heights.push_back(card->transform().localPosition.y);
    });
    engine.RunFrames(54); // three hops of 18 frames
    // One update per frame, the last one included; the index arithmetic below depends on it.
    ASSERT_EQ(heights.size(), 54u);
    for (int hop = 0; hop < 3; ++hop) {
        // Index 8 is the ninth update, 9 of 18 frames into the hop, so the height is 5 + 100.
        // Index 17 is the eighteenth, where the hop touches down.
        EXPECT_NEAR(heights[hop * 18 + 8], 105, 1e-2f); // top of the hop
        EXPECT_NEAR(heights[hop * 18 + 17], 5, 1e-2f);  // landing
    }
    EXPECT_EQ(card->transform().localPosition, (Vec3{5, 5, 0}));

    auto* worldCoin = SceneObject::Create("world coin", card);
    // The parent card rests at (5, 5), so ending at the world position (-40, 10) takes a local
    // position of (-45, 5). A jump that ignored the parent would miss by 5 on each axis.
    TweenJump(worldCoin, {-40, 10, 0}, 50, 2, 0.3f);
    engine.RunFrames(18);
    EXPECT_NEAR(worldCoin->WorldPosition().x, -40, 1e-4f);
    EXPECT_NEAR(worldCoin->WorldPosition().y, 10, 1e-4f);
}

TEST_F(TransformTweensTest, PunchesSwingAndEndExactlyWhereTheyStarted) {
    struct Case {
        const char* name;
        std::function<TweenerPtr(SceneObject*)> start;
        std::function<Vec3(const Transform&)> read;
        Vec3 punch;
    };
    const Case cases[] = {
        {"position",
         [](SceneObject* o) {
             return TweenPunchPosition(o, {0, 15, 0}, 0.5f, 10, 1);
         },
         [](const Transform& t) { return t.localPosition; },
         {0, 15, 0}},
        {"scale",
         [](SceneObject* o) {
             return TweenPunchScale(o, {1.2f, 1.2f, 1.2f}, 0.3f, 10, 1);
         },
         [](const Transform& t) { return t.localScale; },
         {1.2f, 1.2f, 1.2f}},
        {"rotation",
         [](SceneObject* o) {
             return TweenPunchRotation(o, {0, 0, 30}, 0.5f, 10, 0);
         },
         [](const Transform& t) { return t.localEulerAngles; },
         {0, 0, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* object = SceneObject::Create(c.name);
        // Position and angle start away from zero, so coming back to the start cannot be confused
        // with being reset to zero.
        object->transform().localPosition = {32, 0, 0};
        object->transform().localEulerAngles = {0, 0, 10};
        const Vec3 base = c.read(object->transform());
        float furthest = 0, mostNegative = 0;
        auto tween = c.start(object);
        tween->OnUpdate([&] {
            Vec3 offset = c.read(object->transform()) - base;
            // Projects the offset onto the punch and divides by its squared length, so 1 means the
            // full punch and negative values lie on the far side of the start. With a punch of (0,
            // 15, 0), an offset of (0, 7.5, 0) gives 112.5 / 225 = 0.5.
            float along = (offset.x * c.punch.x + offset.y * c.punch.y + offset.z * c.punch.z) /
                          (c.punch.Length() * c.punch.Length());
            furthest = std::max(furthest, along);
            mostNegative = std::min(mostNegative, along);
        });
        // The longest punch takes 30 frames. The extra one leaves room for a finished tween to be
        // released before IsActive is checked.
        engine.RunFrames(31);
        EXPECT_EQ(c.read(object->transform()), base);
        EXPECT_FALSE(tween->IsActive());
        EXPECT_GT(furthest, 0.5f); // swung most of the way towards the punch
        EXPECT_LE(furthest, 1.0f);
        if (std::string(c.name) == "rotation") {
            EXPECT_GE(mostNegative, 0.0f); // elasticity 0: never past the start
        } else {
            // With elasticity 1 the swing has to pass the start by more than a fifth of the punch.
            EXPECT_LT(mostNegative, -0.2f);
        }
    }
}

TEST_F(TransformTweensTest, ShakeStaysWithinItsStrengthAndEndsWhereItStarted) {
    auto* object = SceneObject::Create("shaken");
    object->transform().localPosition = {10, 10, 0};
    float widest = 0;
    bool moved = false;
    TweenShakePosition(object, 0.5f, {8, 4, 0}, 20)->OnUpdate([&] {
        Vec3 offset = object->transform().localPosition - Vec3{10, 10, 0};
        // Each axis is divided by its own strength, so 1 is the limit for both: 8 units on x count
        // the same as 4 on y. The z strength is 0, so that axis may not move at all.
        widest = std::max(widest, std::fabs(offset.x) / 8);
        widest = std::max(widest, std::fabs(offset.y) / 4);
        // A shake that never moved the object would satisfy the limits as well, so some visible
        // movement is required.
        moved = moved || offset.Length() > 0.5f;
        EXPECT_EQ(offset.z, 0.0f);
    });
    engine.RunFrames(30);
    EXPECT_TRUE(moved);
    EXPECT_LE(widest, 1.0f);
    EXPECT_EQ(object->transform().localPosition, (Vec3{10, 10, 0}));
}

TEST_F(TransformTweensTest, MissingObjectIsReportedAndYieldsAKilledTween) {
    LogCapture log;
    Log::SetQuiet(true);
    // Even without an object the shortcut returns a tween that can be chained, so callers need no
    // null check before setting an ease or callbacks.
    auto tween = TweenLocalJump(nullptr, {1, 1, 0}, 1, 1, 1)->SetEase(Ease::OutBack)->OnComplete([] { FAIL(); });
    Log::SetQuiet(false);
    EXPECT_TRUE(log.ContainsError("TweenLocalJump: no scene object to tween"));
    EXPECT_FALSE(tween->IsActive());
    // Runs past the 1 s the jump would have taken, so a tween that was still alive would reach
    // OnComplete and fail the test.
    engine.RunFrames(70);
}
