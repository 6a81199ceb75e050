// The multiplier roller: ranges tested in the order 3X, 2X, 1.5X with half-open bounds; the needle swings between
// the ends of its travel, reversing there, also on a frame time long enough to overshoot.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/SceneObject.h"
#include "support/EngineFixture.h"
#include "ui/MultipleRoller.h"

namespace {

// The two pointers are borrowed from the scene; only the list of reported multiples is owned here.
// Once Build has run, an instance must stay at its address, because the roller's callback holds a
// reference to it.
struct RollerParts {
    MultipleRoller* roller;
    engine::Transform* needle;
    std::vector<float> reported;
};

void Build(RollerParts& pParts) {
    engine::SceneObject* object = engine::SceneObject::Create("Roller");
    pParts.roller = object->AddComponent<MultipleRoller>();
    engine::SceneObject* needle = engine::SceneObject::Create("Needle", object);
    pParts.roller->mRctNeedle = engine::RectTransform::Of(needle);
    pParts.needle = &needle->transform();
    pParts.roller->mRollArea = {-400, 400};
    pParts.roller->m3XArea = {0, 90};
    pParts.roller->m2XArea = {90, 270};
    pParts.roller->m1_5XArea = {270, 450};
    pParts.roller->DelRolling = [&pParts](float pMultiple) { pParts.reported.push_back(pMultiple); };
}

class MultipleRollerTest : public EngineTest {
protected:
    MultipleRollerTest() { Build(parts); }
    RollerParts parts;
};

// Frames of half a second: the needle (600 units a second) moves 300 units a frame.
class MultipleRollerSlowFrameTest : public ::testing::Test {
protected:
    // This fixture owns its engine because the clock step has to be set at construction. The
    // engine is a member, so it already exists when the constructor body calls Build.
    MultipleRollerSlowFrameTest() : engine(std::make_unique<engine::FixedStepClock>(0.5)) { Build(parts); }
    engine::Engine engine;
    RollerParts parts;
};

} // namespace

TEST_F(MultipleRollerTest, MultiplierByDistanceFromTheCentre) {
    struct Case {
        float x;
        float multiple;
    } cases[] = {
        {0, 3},      {89.9f, 3},   {-89.9f, 3}, {90, 2},  {-90, 2},  {269.5f, 2},
        {270, 1.5f}, {-300, 1.5f}, {449, 1.5f}, {450, 1}, {-450, 1}, {600, 1},
    };
    for (const Case& c : cases) {
        // The roller is not rolling and no frame runs, so the needle stays exactly where it is
        // put. Exact comparison is fine because 3, 2, 1.5 and 1 have exact float values.
        parts.needle->localPosition.x = c.x;
        parts.roller->SetMultiple();
        EXPECT_EQ(parts.roller->Multiple(), c.multiple) << "x = " << c.x;
        EXPECT_EQ(parts.reported.back(), c.multiple) << "x = " << c.x;
    }
}

TEST_F(MultipleRollerTest, OverlappingRangesAreTestedInTheOrderThreeTwoOneAndAHalf) {
    parts.roller->m2XArea = {0, 200};
    parts.roller->m1_5XArea = {0, 400};
    // 50 lies in all three ranges, so the 3X range wins by being tested first. 150 is outside [0,
    // 90) but inside both others, which leaves 2X ahead of 1.5X.
    parts.needle->localPosition.x = 50;
    parts.roller->SetMultiple();
    EXPECT_EQ(parts.roller->Multiple(), 3);
    parts.needle->localPosition.x = 150;
    parts.roller->SetMultiple();
    EXPECT_EQ(parts.roller->Multiple(), 2);
}

TEST_F(MultipleRollerTest, MovesOnlyWhileRollingAndReportsEveryFrame) {
    engine.RunFrames(5);
    EXPECT_EQ(parts.needle->localPosition.x, 0);
    EXPECT_TRUE(parts.reported.empty());

    parts.roller->IsRolling = true;
    // Six frames of 1/60 s make 0.1 s, and 600 * 0.1 = 60 units. The tolerance covers the rounding
    // that adds up over the frames.
    engine.RunFrames(6);
    EXPECT_NEAR(parts.needle->localPosition.x, 60, 0.01f) << "600 units a second, rightwards first";
    EXPECT_EQ(parts.reported.size(), 6u);
    EXPECT_EQ(parts.needle->localPosition.y, 0);

    parts.roller->IsRolling = false;
    engine.RunFrames(3);
    EXPECT_NEAR(parts.needle->localPosition.x, 60, 0.01f);
    EXPECT_EQ(parts.reported.size(), 6u);
}

TEST_F(MultipleRollerSlowFrameTest, LongFramesClampTheNeedleToTheEndsAndReverseIt) {
    parts.roller->IsRolling = true;
    std::vector<float> positions;
    for (int i = 0; i < 6; ++i) {
        engine.Step();
        positions.push_back(parts.needle->localPosition.x);
    }
    // 300, then 600 clamped to 400 and turned, 100, -200, then -500 clamped to -400 and turned, -100.
    EXPECT_EQ(positions, (std::vector<float>{300, 400, 100, -200, -400, -100}));
    // The last turn was at -400, so the direction is 1, rightwards, again.
    EXPECT_EQ(parts.roller->mRollDir, 1);
    // Each frame reports the multiple of the position after clamping: distances 300 and 400 give
    // 1.5, 100 and 200 give 2, 400 gives 1.5 and 100 gives 2.
    EXPECT_EQ(parts.reported, (std::vector<float>{1.5f, 1.5f, 2, 2, 1.5f, 2}));
}
