// The draw game on a screen: a scripted stroke along level 1's recorded hint path wins it, the result's continue
// button leads to level 2; a stroke beside the path does not win. In a real window (virtual X server) and headless.
#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "support/DataDirFixture.h"
#include "support/Process.h"

namespace {
const std::filesystem::path kAssets = QB_SOURCE_ASSETS_DIR;
constexpr float kUnits = 1920.0f / 23.0f; // canvas units per world unit, camera at the origin
constexpr int kStrokeStart = 90;          // the frame of the down: the level is up by then
constexpr int kResultWait = 160;          // frames from the stroke's end to the result's continue button
constexpr int kFrames = 480;

// Level 1's hint path as recorded in its level object (world points).
std::vector<std::pair<float, float>> HintPath() {
    auto level = nlohmann::json::parse(ReadFileText(kAssets / "Games/draw/LevelDraw/LevelDraw_1.json"));
    for (auto& child : level["children"])
        if (child["name"] == "TipLine")
            for (auto& component : child["components"])
                if (component["type"] == "LineRenderer") {
                    std::vector<std::pair<float, float>> points;
                    for (auto& p : component["fields"]["positions"])
                        points.emplace_back(p[0], p[1]);
                    return points;
                }
    return {};
}

// The stroke as an input script (world points to reference points of a 9:16 screen, two moves a frame), then a
// tap on the result's continue button.
std::filesystem::path WriteStroke(const std::filesystem::path& pDir, float pShiftY) {
    nlohmann::json events = nlohmann::json::array();
    auto path = HintPath();
    int frame = kStrokeStart;
    for (size_t i = 0; i < path.size(); ++i) {
        float x = 540 + path[i].first * kUnits, y = 960 - path[i].second * kUnits + pShiftY;
        const char* type = i == 0 ? "down" : "move";
        events.push_back({{"frame", frame}, {"type", type}, {"x", x}, {"y", y}});
        if (i == path.size() - 1) events.push_back({{"frame", frame + 1}, {"type", "up"}, {"x", x}, {"y", y}});
        if (i % 2 == 0) ++frame;
    }
    int tap = frame + kResultWait;
    const char* kContinue = "UIRoot/PanelGame/Gob_Win/Result/BtnContinueOnly";
    events.push_back({{"frame", tap}, {"type", "down"}, {"target", kContinue}});
    events.push_back({{"frame", tap + 2}, {"type", "up"}, {"target", kContinue}});
    std::filesystem::path file = pDir / "stroke.json";
    WriteFileText(file, nlohmann::json{{"events", events}}.dump());
    return file;
}

ProcessResult RunDrawGame(const TempDir& pData, const std::filesystem::path& pScript, bool pWindow) {
    std::vector<std::string> game = {
        "--game", "draw", "--frames", std::to_string(kFrames), "--data-dir", pData.Path().string(),
        "--lang", "en",   "--input",  pScript.string()};
    if (!pWindow) {
        game.insert(game.begin(), "--headless");
        return RunProcess(QB_GAME_BINARY, game);
    }
    // The X and D-Bus client libraries keep allocations that the leak checker would report as ours.
    std::vector<std::string> args = {"ASAN_OPTIONS=detect_leaks=0", "/usr/bin/xvfb-run", "-a",       "-s",
                                     "-screen 0 1080x1920x24",      QB_GAME_BINARY,      "--window", "540x960"};
    args.insert(args.end(), game.begin(), game.end());
    return RunProcess("/usr/bin/env", args);
}

int SavedLevel(const TempDir& pData) {
    return nlohmann::json::parse(ReadFileText(pData.Path() / "save.json"))["PlayerData"]["mCurrentLevel"];
}

class DrawWindowTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (GetParam() && !std::filesystem::exists("/usr/bin/xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
        ASSERT_FALSE(HintPath().empty());
    }
};
} // namespace

TEST_P(DrawWindowTest, StrokeAlongTheHintPathWinsAndReachesTheNextLevel) {
    TempDir data;
    ProcessResult run = RunDrawGame(data, WriteStroke(data.Path(), 0), GetParam());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[ORVSDKNative] logEvent : draw_line , _key : Level , _value : 1"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("[ORVSDKNative] LevelEnd _level : 1 , _stageResult : StageSucc"), std::string::npos);
    EXPECT_NE(run.output.find("Game screen: level 1 pays"), std::string::npos) << "the result";
    EXPECT_NE(run.output.find("[ORVSDKNative] LevelStart _level : 2"), std::string::npos) << run.output;
    EXPECT_EQ(SavedLevel(data), 2);
}

TEST_P(DrawWindowTest, StrokeBesideThePathFails) {
    TempDir data;
    // 120 canvas units below the path: beyond twice the hit points' radius.
    ProcessResult run = RunDrawGame(data, WriteStroke(data.Path(), 120), GetParam());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[ORVSDKNative] logEvent : draw_line , _key : Level , _value : 1"), std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("LevelEnd"), std::string::npos);
    EXPECT_EQ(SavedLevel(data), 1);
}

INSTANTIATE_TEST_SUITE_P(Screens, DrawWindowTest, ::testing::Values(false, true),
                         [](const auto& pInfo) { return pInfo.param ? "Window" : "Headless"; });
