// The game program with --debug: F12 from an input script opens the console in a headless screenshot; without
// --debug the same script changes nothing.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include "support/DataDirFixture.h"
#include "support/Process.h"

namespace {
// Nearly black pixels (the console's background) in the upper half of a screenshot, sampled every 8 pixels.
int DarkPixels(const std::filesystem::path& pPng) {
    SDL_Surface* loaded = IMG_Load(pPng.c_str());
    // -1 keeps a failed load apart from a picture without dark pixels; it fails both expectations
    // in the test, above 500 and equal to 0.
    if (!loaded) return -1;
    // RGB24 fixes three bytes per pixel in the order red, green, blue, which the x * 3 offset
    // below relies on.
    SDL_Surface* shot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(loaded);
    if (!shot) return -1;
    int dark = 0;
    // A 540x960 picture gives 60 rows of 68 samples, 4080 in all, so the test's threshold of 500
    // is about an eighth of them.
    for (int y = 0; y < shot->h / 2; y += 8)
        for (int x = 0; x < shot->w; x += 8) {
            // Rows are stepped by pitch, since a surface row may be padded beyond w * 3 bytes.
            const auto* p = static_cast<const uint8_t*>(shot->pixels) + y * shot->pitch + x * 3;
            dark += p[0] < 33 && p[1] < 33 && p[2] < 33 ? 1 : 0;
        }
    SDL_FreeSurface(shot);
    return dark;
}

// The key comes at frame 30 of 40, which leaves the console some frames to appear before the run
// ends.
ProcessResult RunWithF12(const TempDir& pDir, bool pDebug) {
    WriteFileText(pDir.Path() / "f12.json", R"({"events": [{"frame": 30, "type": "key", "key": "F12"}]})");
    std::vector<std::string> args = {"--headless",
                                     "--frames",
                                     "40",
                                     "--window",
                                     "540x960",
                                     "--data-dir",
                                     (pDir.Path() / "data").string(),
                                     "--input",
                                     (pDir.Path() / "f12.json").string(),
                                     "--screenshot",
                                     (pDir.Path() / "shot.png").string()};
    if (pDebug) args.push_back("--debug");
    return RunProcess(QB_GAME_BINARY, args);
}
} // namespace

TEST(DebugRun, F12OpensTheConsoleOnlyWithDebug) {
    for (bool debug : {true, false}) {
        SCOPED_TRACE(debug ? "--debug" : "release");
        TempDir dir;
        ProcessResult run = RunWithF12(dir, debug);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        // Compares presence with the flag, so the message must appear with --debug and be absent
        // without it.
        EXPECT_EQ(run.output.find("Debug console started") != std::string::npos, debug) << run.output;
        int dark = DarkPixels(dir.Path() / "shot.png");
        if (debug)
            EXPECT_GT(dark, 500);
        else
            EXPECT_EQ(dark, 0);
    }
}
