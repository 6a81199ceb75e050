// Utilities: smooth stroke points, time stamps, random picks, directories, child lookup,
// delayed showing and hiding.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <limits>
#include <set>
#include <stdexcept>

#include "foundation/StaticOtherConfig.h"
#include "foundation/TimerManager.h"
#include "foundation/Tools.h"
#include "support/EngineFixture.h"

using engine::SceneObject;
using engine::Vec3;

namespace {
// Checks the Tools helpers and the defaults in StaticOtherConfig. The numeric cases are mostly
// tables of inputs and expected results run through one loop, with refused inputs such as a zero
// count, a null parent or a path climbing out of the root tested as well. The random pick extends
// the mask it is given and the directory check works on the real disk, so those tests set up that
// state themselves. The scene tests build on the engine fixture and let delays pass by running
// frames, not by waiting. Marker has no behaviour: it is the component the child lookup searches
// for.
class Marker : public engine::Component {
    QB_COMPONENT(Marker, "Marker")
};
} // namespace

// Points lie one step apart, the first a full step after the start, and the end itself is left
// out: 0.75 at steps of 0.25 gives 0.25 and 0.5 only. The slanted case has length 5, so its
// direction is (0.6, 0.8) and four points fit before the end.
TEST(ToolsTest, SmoothPointsStepTowardsTheEndWithoutReachingIt) {
    struct Case {
        Vec3 start, end;
        float step;
        std::vector<Vec3> points;
    } cases[] = {
        {{0, 0, 1}, {0.75f, 0, 1}, 0.25f, {{0.25f, 0, 1}, {0.5f, 0, 1}}},
        {{0, 0, 0}, {3, 4, 0}, 1, {{0.6f, 0.8f, 0}, {1.2f, 1.6f, 0}, {1.8f, 2.4f, 0}, {2.4f, 3.2f, 0}}},
        {{1, 1, 0}, {1.2f, 1, 0}, 0.25f, {}}, // shorter than one step
        {{1, 1, 0}, {1, 1, 0}, 0.25f, {}},
        {{0, 0, 0}, {1, 0, 0}, 0, {}}, // a step that never gets closer
        {{0, 0, 0}, {1, 0, 0}, -0.5f, {}},
    };
    for (const Case& c : cases) {
        std::vector<Vec3> points = Tools::GenerateSmoothPoints(c.start, c.end, c.step);
        // Has to stop the test on a mismatch, because the loop below indexes both lists by the
        // result's size.
        ASSERT_EQ(points.size(), c.points.size()) << "step " << c.step;
        for (size_t i = 0; i < points.size(); ++i) {
            EXPECT_NEAR(points[i].x, c.points[i].x, 1e-5f);
            EXPECT_NEAR(points[i].y, c.points[i].y, 1e-5f);
            EXPECT_NEAR(points[i].z, c.points[i].z, 1e-5f);
        }
    }
    // The stroke of the line drawer: 0.12 long at steps of 0.05 gives 0.05 and 0.10.
    auto stroke = Tools::GenerateSmoothPoints({0, 0, 0}, {0.12f, 0, 0}, 0.05f);
    ASSERT_EQ(stroke.size(), 2u);
    EXPECT_NEAR(stroke[1].x, 0.10f, 1e-6f);
}

// The wall-clock date counts as it stands, with no zone offset: 2000-01-01 is 10957 days after the
// epoch, times 86400000 ms. Dates before 1970 give negative stamps.
TEST(ToolsTest, TimestampsAreMillisecondsSince1970WithoutTimeZone) {
    using namespace std::chrono;
    struct Case {
        Tools::DateTime date;
        int64_t stamp;
    } cases[] = {
        {local_days{1970y / January / 1} + 1s, 1000},
        {local_days{1970y / January / 1}, 0},
        {local_days{2000y / January / 1}, 946684800000},
        {local_days{1969y / December / 31} + 23h + 59min + 59s, -1000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Tools::GetTimestamp(c.date), c.stamp);
        EXPECT_EQ(Tools::GetDate(c.stamp), c.date);
    }
    EXPECT_EQ(Tools::GetTimestamp(local_days{1970y / January / 1} + 1500us), 1) << "sub-milliseconds dropped";
    // DateTime accepts microseconds, so the largest millisecond count would need at least a
    // thousand times more ticks than 64 bits hold. The conversion must throw instead of wrapping
    // round.
    EXPECT_THROW(Tools::GetDate(std::numeric_limits<int64_t>::max()), std::out_of_range);
}

TEST(ToolsTest, RandomIndexSkipsTheMaskAndExtendsIt) {
    // Only 3 is free among 0 to 4, which makes the random pick predictable.
    std::vector<int> mask{0, 1, 2, 4};
    EXPECT_EQ(Tools::GetRandomIndex(5, mask), 3);
    // The pick is appended to the caller's mask, so repeated calls with the same mask never return
    // an index twice.
    EXPECT_EQ(mask, (std::vector<int>{0, 1, 2, 4, 3}));
    // Every index masked used to spin for ever: now it fails.
    EXPECT_THROW(Tools::GetRandomIndex(5, mask), std::runtime_error);
    std::vector<int> none;
    EXPECT_THROW(Tools::GetRandomIndex(0, none), std::runtime_error);

    std::set<int> seen;
    for (int i = 0; i < 300; ++i) {
        // Built anew on each pass because the call extends it. A shared mask would be full after
        // 0, 2 and 3 were drawn, and the fourth call would throw.
        std::vector<int> partial{1};
        seen.insert(Tools::GetRandomIndex(4, partial));
    }
    EXPECT_EQ(seen, (std::set<int>{0, 2, 3}));
}

TEST(ToolsTest, CheckDirectoryCreatesAllButTheLastComponentAndStaysUnderTheRoot) {
    namespace fs = std::filesystem;
    // The process id keeps test programs running at the same time out of each other's folders.
    fs::path base = fs::temp_directory_path() / ("qb_dirs_" + std::to_string(::getpid()));
    fs::remove_all(base);
    // The root sits one level below base, so a path that climbs out once lands in base/out, where
    // the test can see it and clean it up.
    fs::path root = base / "root";
    fs::create_directories(root);

    // The last component is taken as a file name: a and a/b are created, c is not.
    EXPECT_TRUE(Tools::CheckDirectory(root.string(), "a/b/c"));
    EXPECT_TRUE(fs::is_directory(root / "a" / "b"));
    EXPECT_FALSE(fs::exists(root / "a" / "b" / "c"));
    EXPECT_TRUE(Tools::CheckDirectory(root.string(), "single"));
    EXPECT_FALSE(fs::exists(root / "single"));

    LogCapture log;
    // Climbing is judged over the whole path, not just its first component: a/b/../../../out/y
    // goes two levels down and three up, ending beside the root.
    for (const char* escaping : {"../out/x", "a/../../out/x", "/abs/x", "..", "a/b/../../../out/y"}) {
        EXPECT_FALSE(Tools::CheckDirectory(root.string(), escaping)) << escaping;
        EXPECT_TRUE(log.ContainsError(std::string("leaves the root: ") + escaping));
    }
    EXPECT_FALSE(fs::exists(base / "out"));
    EXPECT_FALSE(fs::exists("/abs"));
    fs::remove_all(base);
}

class ToolsSceneTest : public EngineTest {};

TEST_F(ToolsSceneTest, ChildListTakesDirectChildrenThatHaveTheComponentInOrder) {
    auto* parent = SceneObject::Create("List");
    auto* first = SceneObject::Create("A", parent)->AddComponent<Marker>();
    SceneObject::Create("NoMarker", parent);
    auto* hidden = SceneObject::Create("C", parent);
    // An inactive child must still be listed, in its place among its siblings.
    hidden->SetActive(false);
    auto* third = hidden->AddComponent<Marker>();
    // Sits below a listed child, so a search through the whole subtree would wrongly add a third
    // entry.
    SceneObject::Create("Grandchild", first->Owner())->AddComponent<Marker>();
    EXPECT_EQ(Tools::GetChildList<Marker>(parent), (std::vector<Marker*>{first, third}));
    EXPECT_THROW(Tools::GetChildList<Marker>(nullptr), std::invalid_argument);
}

TEST_F(ToolsSceneTest, DelayShowHidesAtOnceAndShowsLaterDelayHideHidesLater) {
    auto* button = SceneObject::Create("Continue");
    auto* banner = SceneObject::Create("Banner");
    Tools::DelayShowObject(button, 0.5f);
    Tools::DelayHideObject(banner, 0.5f);
    EXPECT_FALSE(button->ActiveSelf());
    EXPECT_TRUE(banner->ActiveSelf());
    // The half second must run out after frame 29 and by frame 32. Checking both sides of a small
    // window leaves room for rounding in the summed frame times.
    engine.RunFrames(29);
    EXPECT_FALSE(button->ActiveSelf());
    EXPECT_TRUE(banner->ActiveSelf());
    engine.RunFrames(3);
    EXPECT_TRUE(button->ActiveSelf());
    EXPECT_FALSE(banner->ActiveSelf());
}

TEST_F(ToolsSceneTest, DelayedShowOfADestroyedObjectDoesNothing) {
    auto* button = SceneObject::Create("Continue");
    Tools::DelayShowObject(button, 0.25f);
    SceneObject::Destroy(button);
    engine.RunFrames(30); // ASan would report a write to the freed object
    // The timer entry must be gone as well, not left waiting for an object that no longer exists.
    EXPECT_EQ(TimerManager::Instance()->UnitCount(), 0u);
}

TEST(StaticOtherConfigTest, Defaults) {
    EXPECT_TRUE(StaticOtherConfig::IsDebugLog);
    EXPECT_EQ(StaticOtherConfig::FirstLoginPopLevel, 4);
    EXPECT_EQ(StaticOtherConfig::OtherLoginPopLevel, 4);
}

TEST(ToolsSaturating, SumsAndPayoutsStopAtTheThirtyTwoBitLimits) {
    struct AddCase {
        int a, b, expected;
    };
    const AddCase adds[] = {
        {INT_MAX - 1, 1, INT_MAX},  {INT_MAX, 1, INT_MAX},          {INT_MAX, INT_MAX, INT_MAX},
        {INT_MIN + 1, -1, INT_MIN}, {INT_MIN, -1, INT_MIN},         {INT_MIN, INT_MIN, INT_MIN},
        {INT_MAX, INT_MIN, -1},     {INT_MAX - 10, 5, INT_MAX - 5}, {-3, 10, 7},
    };
    for (const AddCase& c : adds) {
        EXPECT_EQ(Tools::SaturatingAdd(c.a, c.b), c.expected) << c.a << " + " << c.b;
        // Swapped operands must give the same sum, so the clamping may not depend on which side
        // holds the large value.
        EXPECT_EQ(Tools::SaturatingAdd(c.b, c.a), c.expected) << c.b << " + " << c.a;
    }

    struct ScaleCase {
        int value;
        float factor;
        int expected;
    };
    // The limits must be applied before the cast to int, since casting a float outside the int
    // range is undefined. INT_MAX rounds up to 2^31 as a float, so even a factor of 1 needs the
    // clamp. NaN lies beyond neither limit and gives 0.
    const ScaleCase scales[] = {
        {10, 2.5f, 25},
        {7, 0.5f, 3}, // truncated, as the payout always was
        {INT_MAX, 2.0f, INT_MAX},
        {INT_MAX, 1.0f, INT_MAX}, // INT_MAX is 2^31 in float
        {1 << 30, 3.0f, INT_MAX},
        {INT_MAX, -2.0f, INT_MIN},
        {INT_MIN, 1.0f, INT_MIN},
        {100, std::numeric_limits<float>::infinity(), INT_MAX},
        {100, std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const ScaleCase& c : scales)
        EXPECT_EQ(Tools::SaturatingScale(c.value, c.factor), c.expected) << c.value << " * " << c.factor;
}
