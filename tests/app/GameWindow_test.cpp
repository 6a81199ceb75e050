// The game program on a screen: a scripted click on the settings button opens the settings sheet,
// in a real window (under a virtual X server) and headless alike.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "support/DataDirFixture.h"
#include "support/Process.h"

namespace {
// Plays input scripts against the game binary, headless and in a window under xvfb-run, and checks
// the outcome. The settings tests share one script and one screenshot check: ExpectSettingsSheet
// samples two points through PixelAt, at places given as fractions so that any frame size works.
// The last test reads the printed log and the save file instead, then starts the game again on the
// same directory.
const std::string kScript = std::string(QB_SOURCE_ASSETS_DIR) + "/../tests/fixtures/input/open-settings.json";

struct Pixel {
    int r, g, b;
};

// Takes fractions of width and height, which must stay below 1: in a 540x960 frame (0.2, 0.5) is
// the pixel (108, 480). The values are copied out before the converted surface is freed, and the
// caller keeps ownership of pSurface.
Pixel PixelAt(SDL_Surface* pSurface, double pFx, double pFy) {
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(pSurface, SDL_PIXELFORMAT_RGBA32, 0);
    int x = static_cast<int>(pFx * rgb->w), y = static_cast<int>(pFy * rgb->h);
    auto* p = static_cast<Uint8*>(rgb->pixels) + y * rgb->pitch + x * 4;
    Pixel out{p[0], p[1], p[2]};
    SDL_FreeSurface(rgb);
    return out;
}

// The settings sheet's paper card in the middle, the dimmed screen around it.
void ExpectSettingsSheet(const std::filesystem::path& pShot) {
    SDL_Surface* shot = IMG_Load(pShot.string().c_str());
    // An assertion in a helper returns from the helper only, which is enough to keep PixelAt away
    // from a null surface.
    ASSERT_NE(shot, nullptr) << IMG_GetError();
    // The two points work as a pair: a bright card alone could be a bright game screen, and a dark
    // point alone could be a black frame.
    Pixel card = PixelAt(shot, 0.2, 0.5);
    Pixel dimmed = PixelAt(shot, 0.5, 0.88); // above the SDK's banner strip, which draws over every canvas
    EXPECT_GT(card.r, 240) << "the sheet's paper card";
    EXPECT_GT(card.g, 230);
    EXPECT_LT(dimmed.r, 140) << "the dim backdrop over the game screen";
    SDL_FreeSurface(shot);
}
} // namespace

TEST(GameWindow, ScriptedClickOpensSettingsHeadless) {
    TempDir data;
    auto shot = data.Path() / "settings.png";
    ProcessResult run = RunProcess(QB_GAME_BINARY, {"--headless", "--frames", "80", "--data-dir", data.Path().string(),
                                                    "--lang", "en", "--input", kScript, "--screenshot", shot.string()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ExpectSettingsSheet(shot);
}

TEST(GameWindow, ScriptedClickOpensSettingsInAWindow) {
    // Skipped rather than failed where the virtual X server is absent; the headless test above
    // still covers the script.
    if (!std::filesystem::exists("/usr/bin/xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    TempDir data;
    auto shot = data.Path() / "settings.png";
    // The X and D-Bus client libraries keep allocations that the leak checker would report as ours.
    ProcessResult run = RunProcess("/usr/bin/env", {"ASAN_OPTIONS=detect_leaks=0", "/usr/bin/xvfb-run", "-a", "-s",
                                                    "-screen 0 1080x1920x24", QB_GAME_BINARY, "--window", "540x960",
                                                    "--frames", "80", "--data-dir", data.Path().string(), "--lang",
                                                    "en", "--input", kScript, "--screenshot", shot.string()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ExpectSettingsSheet(shot);
}

TEST(GameWindow, ErasingLevelOneInAWindowReachesTheResultAndTheNextLevelAndSurvivesARestart) {
    if (!std::filesystem::exists("/usr/bin/xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    TempDir data;
    const std::string script = std::string(QB_SOURCE_ASSETS_DIR) + "/../tests/fixtures/input/win-level-1.json";
    // The frame count has to leave room for the scripted strokes, the result and the start of
    // level 2; a shorter run would end before the lines checked below are printed.
    ProcessResult run =
        RunProcess("/usr/bin/env", {"ASAN_OPTIONS=detect_leaks=0", "/usr/bin/xvfb-run", "-a", "-s",
                                    "-screen 0 1080x1920x24", QB_GAME_BINARY, "--window", "540x960", "--frames", "420",
                                    "--data-dir", data.Path().string(), "--lang", "en", "--input", script});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[ORVSDKNative] LevelEnd _level : 1 , _stageResult : StageSucc"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("[ORVSDKNative] LevelStart _level : 2"), std::string::npos) << run.output;
    nlohmann::json save = nlohmann::json::parse(ReadFileText(data.Path() / "save.json"));
    EXPECT_EQ(save["PlayerData"]["mCurrentLevel"], 2);
    EXPECT_EQ(save["PlayerData"]["mDiamond"], 1000);

    // The restart is headless and has no input script, so it can reach level 2 only through the
    // save file that the windowed run wrote.
    ProcessResult again =
        RunProcess(QB_GAME_BINARY, {"--headless", "--frames", "30", "--data-dir", data.Path().string()});
    ASSERT_EQ(again.exitCode, 0) << again.output;
    EXPECT_NE(again.output.find("[ORVSDKNative] LevelStart _level : 2"), std::string::npos) << again.output;
}
