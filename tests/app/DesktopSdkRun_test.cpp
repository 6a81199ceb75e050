// The game program with the desktop SDK, end to end from input scripts: the hint's rewarded ad (watched and closed
// early), buying remove-ads in the store's dialog, and the purchase kept by the data directory and by the store
// account. The call log (--sdk-events) shows what the game asked and what it went through under each ad.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "support/DataDirFixture.h"
#include "support/Process.h"

namespace {
// Each test starts the built game binary as a child process through GameRun and judges it only by
// what it leaves behind: exit code and output, save file, store file, call log and screenshots.
// GameRun holds the paths that successive runs of one test share, so a second Play finds the files
// of the first unless the test deletes them. Settings files must be written before Play, and
// results read after it returns. PixelsNear turns a screenshot into a count of matching pixels,
// which tells whether a button is on screen.
const std::string kScripts = std::string(QB_SOURCE_ASSETS_DIR) + "/../tests/fixtures/input/";

// The members initialise in declaration order and the three paths are built from dir, so dir has
// to stay first.
struct GameRun {
    TempDir dir;
    std::filesystem::path data = dir.Path() / "data";
    // The account lies beside the data directory, not in it, so a test can delete data and keep
    // the purchases.
    std::filesystem::path store = dir.Path() / "account" / "store.json";
    std::filesystem::path events = dir.Path() / "events.jsonl";

    // The game headless (or in a window under xvfb-run) with the desktop SDK; extra arguments after the common ones.
    ProcessResult Play(const std::string& pScript, int pFrames, std::vector<std::string> pExtra = {},
                       bool pWindow = false) {
        // The element --headless has to stay first: the window branch below overwrites args[0].
        std::vector<std::string> args = {
            "--headless",  "--sdk",        "desktop",      "--frames",     std::to_string(pFrames), "--data-dir",
            data.string(), "--store-file", store.string(), "--sdk-events", events.string(),         "--lang",
            "en"};
        if (!pScript.empty()) args.insert(args.end(), {"--input", kScripts + pScript});
        args.insert(args.end(), pExtra.begin(), pExtra.end());
        if (!pWindow) return RunProcess(QB_GAME_BINARY, args);
        // A window takes a size as its value, so the size goes in right behind the option. 540x960
        // is half the 1080x1920 reference in both directions, which keeps the aspect ratio that
        // PixelsNear relies on.
        args[0] = "--window";
        args.insert(args.begin() + 1, "540x960");
        // The X and D-Bus client libraries keep allocations that the leak checker would report as ours.
        std::vector<std::string> xvfb = {"ASAN_OPTIONS=detect_leaks=0", "/usr/bin/xvfb-run", "-a", "-s",
                                         "-screen 0 1080x1920x24",      QB_GAME_BINARY};
        // The order matters: env takes the variable, xvfb-run takes its own options, then comes
        // the game binary, and what follows belongs to the game.
        xvfb.insert(xvfb.end(), args.begin(), args.end());
        return RunProcess("/usr/bin/env", xvfb);
    }
    // Reads the call log as one JSON value per line, in file order. A file that does not exist
    // gives an empty list, not an error; a line that is not valid JSON throws and so fails the
    // test.
    std::vector<nlohmann::json> Events() const {
        std::vector<nlohmann::json> lines;
        std::ifstream in(events);
        for (std::string line; std::getline(in, line);)
            lines.push_back(nlohmann::json::parse(line));
        return lines;
    }
    // Reads the file anew on every call, so it reflects the latest run. The matches are copied out
    // in log order and stay valid after the temporary list is gone.
    std::vector<nlohmann::json> Named(const std::string& pName) const {
        std::vector<nlohmann::json> out;
        for (auto& e : Events())
            if (e["name"] == pName) out.push_back(e);
        return out;
    }
    nlohmann::json Save() const { return nlohmann::json::parse(ReadFileText(data / "save.json")); }
    // Gives only the path: the same name goes into --screenshot-at before the run and into
    // PixelsNear after it.
    std::filesystem::path Shot(const std::string& pName) const { return dir.Path() / (pName + ".png"); }
};

// Pixels of a screenshot's reference rectangle (1080x1920 units) whose colour is near the given one.
int PixelsNear(const std::filesystem::path& pShot, SDL_Rect pArea, SDL_Color pColor, int pTolerance = 24) {
    SDL_Surface* loaded = IMG_Load(pShot.string().c_str());
    EXPECT_NE(loaded, nullptr) << pShot;
    // EXPECT_NE does not leave the function, hence this return. The value -1 fails both kinds of
    // check made by the callers, "more than 200" and "exactly 0", so a missing screenshot can't
    // pass as a missing button.
    if (!loaded) return -1;
    // RGBA32 fixes the byte order in memory to red, green, blue, alpha, whatever the PNG held; the
    // reads of p[0] to p[2] below depend on it.
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    // The rectangle is in reference units; a smaller window's frame is scaled down.
    const double scale = rgb->h / 1920.0;
    // In a frame 960 high the scale is 0.5, so kTipButton (790, 1560, 160, 160) covers x 395 to
    // 474 and y 780 to 859. That is 6400 pixels instead of 25600, so a minimum count means more in
    // a small window. The height alone sets the scale, so x is right only for a 9:16 frame.
    const int x0 = static_cast<int>(pArea.x * scale), y0 = static_cast<int>(pArea.y * scale);
    const int x1 = static_cast<int>((pArea.x + pArea.w) * scale), y1 = static_cast<int>((pArea.y + pArea.h) * scale);
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            // Rows are pitch bytes apart, which may be more than four times the width.
            auto* p = static_cast<Uint8*>(rgb->pixels) + y * rgb->pitch + x * 4;
            // Each channel is compared on its own, limits included. For kSun and the default
            // tolerance of 24, red has to be 231 or more, green 178 to 226 and blue 34 to 82.
            if (std::abs(p[0] - pColor.r) <= pTolerance && std::abs(p[1] - pColor.g) <= pTolerance &&
                std::abs(p[2] - pColor.b) <= pTolerance)
                ++count;
        }
    SDL_FreeSurface(rgb);
    return count;
}

constexpr SDL_Rect kTipButton{790, 1560, 160, 160};    // the hint button's bulb
constexpr SDL_Rect kBannerButton{780, 1790, 220, 110}; // the banner's Play button
// The two colours are further apart than the tolerance in every channel, so no pixel counts as
// both.
constexpr SDL_Color kSun{255, 202, 58};
constexpr SDL_Color kGrass{82, 183, 136};

// Under the ad the game stood still and was silent; afterwards it runs and sounds again.
void ExpectTheGameStoodStillUnderEveryAd(const GameRun& pRun) {
    auto closed = pRun.Named("overlayClosed");
    // Without this an empty list would skip the loop and pass. The assertion leaves only this
    // helper; the calling test goes on.
    ASSERT_FALSE(closed.empty());
    for (auto& c : closed) {
        // The two clocks are read together: over a second of real time went by while scaled game
        // time did not move at all. The comparison with zero is exact, so even one frame of game
        // time under the ad fails.
        EXPECT_EQ(c["args"]["scaledSecondsUnder"], 0.0) << c;
        EXPECT_GT(c["args"]["unscaledSecondsUp"].get<double>(), 1.0) << c;
        EXPECT_TRUE(c["args"]["audioPaused"].get<bool>()) << c;
        EXPECT_EQ(c["args"]["timeScale"], 0.0) << c;
    }
}
} // namespace

TEST(DesktopSdkRun, HintAdWatchedToTheEndShowsTheHint) {
    GameRun run;
    // Each --screenshot-at takes "frame:path". The three frames lie before the ad, during its
    // countdown and at the end of the run, so they are tied to the timing of the input script and
    // must move with it.
    ProcessResult result =
        run.Play("sdk-hint-rewarded.json", 470,
                 {"--screenshot-at", "60:" + run.Shot("before").string(), "--screenshot-at",
                  "200:" + run.Shot("mid").string(), "--screenshot-at", "470:" + run.Shot("after").string()});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    auto shown = run.Named("showRewardAd");
    // The size is asserted, not just expected, because shown[0] below would be out of range on an
    // empty list.
    ASSERT_EQ(shown.size(), 1u) << result.output;
    EXPECT_EQ(shown[0]["args"][0], "RV_Get_Tips");
    auto reward = run.Named("rewardResult");
    ASSERT_EQ(reward.size(), 1u);
    // The arguments of a call are logged as a list, so the expected value is the one-element array
    // [true]. The overlayClosed entries instead carry named fields.
    EXPECT_EQ(reward[0]["args"], nlohmann::json({true}));
    ExpectTheGameStoodStillUnderEveryAd(run);
    EXPECT_GT(PixelsNear(run.Shot("before"), kTipButton, kSun), 200) << "the hint button before the ad";
    EXPECT_EQ(PixelsNear(run.Shot("after"), kTipButton, kSun), 0) << "the hint is shown: its button is gone";
    // Mid-countdown the ad covers the game: its dim over the hint button, no sun-yellow of the bulb.
    EXPECT_EQ(PixelsNear(run.Shot("mid"), kTipButton, kSun), 0);
}

TEST(DesktopSdkRun, HintAdClosedEarlyGivesNoHint) {
    GameRun run;
    ProcessResult result =
        run.Play("sdk-hint-closed-early.json", 260, {"--screenshot-at", "260:" + run.Shot("after").string()});
    // A crashed or failed run stops the test here, before its files are read.
    ASSERT_EQ(result.exitCode, 0) << result.output;
    auto reward = run.Named("rewardResult");
    ASSERT_EQ(reward.size(), 1u);
    EXPECT_EQ(reward[0]["args"], nlohmann::json({false}));
    ExpectTheGameStoodStillUnderEveryAd(run);
    // The same rectangle and colour as in the watched case, with the opposite outcome: there the
    // count has to be 0.
    EXPECT_GT(PixelsNear(run.Shot("after"), kTipButton, kSun), 200) << "no hint: the button stays";
}

TEST(DesktopSdkRun, NoRewardedFillShowsTheNoAdsToastAndNoOverlay) {
    GameRun run;
    // The game has not run yet, so the test makes the directory itself; an ofstream does not
    // create missing folders.
    std::filesystem::create_directories(run.data);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the game starts.
    std::ofstream(run.data / "sdk.json") << R"({"rewardedFillRate": 0})";
    // The script is the one that earns the reward in the first test, so the fill rate is what
    // makes the difference.
    ProcessResult result = run.Play("sdk-hint-rewarded.json", 200);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_TRUE(run.Named("overlayShown").empty());
    // An absent log would also satisfy the check above; exactly one failure entry proves that the
    // ad was asked for.
    EXPECT_EQ(run.Named("adShowFailed").size(), 1u);
}

TEST(DesktopSdkRun, BuyingRemovesTheBannerAndStaysBoughtAcrossRestartsAndFreshInstalls) {
    GameRun run;
    ProcessResult bought = run.Play("sdk-buy-remove-ads.json", 200,
                                    {"--screenshot-at", "100:" + run.Shot("dialog").string(), "--screenshot-at",
                                     "200:" + run.Shot("bought").string()});
    ASSERT_EQ(bought.exitCode, 0) << bought.output;
    EXPECT_TRUE(run.Save()["PlayerData"]["mIsNoAds"].get<bool>()) << bought.output;
    EXPECT_FALSE(run.Named("hideBannerAd").empty());
    EXPECT_EQ(PixelsNear(run.Shot("bought"), kBannerButton, kGrass), 0) << "the banner is gone";
    // The purchase is recorded twice, in the save file and in the account. The two runs below each
    // rely on one of them.
    auto owned = nlohmann::json::parse(ReadFileText(run.store));
    EXPECT_EQ(owned["owned"], nlohmann::json::array({"quenbrollet_removeads"}));

    // The same data directory: no banner is asked for at all.
    std::filesystem::remove(run.events);
    ProcessResult restart = run.Play("", 120, {"--screenshot-at", "120:" + run.Shot("restart").string()});
    ASSERT_EQ(restart.exitCode, 0) << restart.output;
    EXPECT_TRUE(run.Named("showBannerAd").empty()) << restart.output;
    EXPECT_EQ(PixelsNear(run.Shot("restart"), kBannerButton, kGrass), 0);

    // A fresh data directory on the same store account: the store delivers the purchase again.
    std::filesystem::remove_all(run.data);
    std::filesystem::remove(run.events);
    // No input script is passed, so nothing taps the buy button and the purchase line in the
    // output can only come from the store's delivery.
    ProcessResult fresh = run.Play("", 120, {"--screenshot-at", "120:" + run.Shot("fresh").string()});
    ASSERT_EQ(fresh.exitCode, 0) << fresh.output;
    EXPECT_NE(fresh.output.find("Purchase OK: quenbrollet_removeads"), std::string::npos) << fresh.output;
    EXPECT_TRUE(run.Save()["PlayerData"]["mIsNoAds"].get<bool>());
    EXPECT_EQ(PixelsNear(run.Shot("fresh"), kBannerButton, kGrass), 0);
}

TEST(DesktopSdkRun, AFailedPurchaseKeepsTheBannerAndOwnsNothing) {
    GameRun run;
    std::filesystem::create_directories(run.data);
    std::ofstream(run.data / "sdk.json") << R"({"storeOutcome": "failed"})";
    ProcessResult result =
        run.Play("sdk-buy-remove-ads.json", 200, {"--screenshot-at", "200:" + run.Shot("failed").string()});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    EXPECT_FALSE(run.Save()["PlayerData"]["mIsNoAds"].get<bool>());
    // A failed purchase must not even create the account file, or a later run could find something
    // owned there.
    EXPECT_FALSE(std::filesystem::exists(run.store));
    EXPECT_GT(PixelsNear(run.Shot("failed"), kBannerButton, kGrass), 500) << "the banner stays";
}

TEST(DesktopSdkRun, AWinShowsThePacedInterstitialAndThenTheNativeBox) {
    GameRun run;
    std::filesystem::create_directories(run.data);
    // From the first level on, with the native box after the result.
    std::ofstream(run.data / "remote-config.json") << R"({"LevelInterSwitch": 0, "NativeSwitch": 1})";
    ProcessResult result = run.Play("sdk-win-interstitial.json", 480);
    ASSERT_EQ(result.exitCode, 0) << result.output;
    auto events = run.Events();
    // Gives the position of the first event with that name, or -1. The cast to int matters: as an
    // unsigned value the -1 would compare as larger than every position.
    auto index = [&](const std::string& pName) {
        for (size_t i = 0; i < events.size(); ++i)
            if (events[i]["name"] == pName) return static_cast<int>(i);
        return -1;
    };
    ASSERT_GE(index("LevelEnd"), 0) << result.output;
    // Asserted because the position is used as a subscript next. With LevelEnd at 5 and no
    // interstitial, -1 > 5 is false and the test stops here.
    ASSERT_GT(index("showInterstitialAd"), index("LevelEnd"));
    EXPECT_EQ(events[index("showInterstitialAd")]["args"], nlohmann::json({"IV_Game_Success", "IV1"}));
    EXPECT_GT(index("interstitialClosed"), index("showInterstitialAd"));
    // If interstitialClosed were absent its index would be -1 and this check could pass; the line
    // above catches that case.
    EXPECT_GT(index("ShowNativeAd"), index("interstitialClosed")) << "the result comes after the break";
    ExpectTheGameStoodStillUnderEveryAd(run);
}

TEST(DesktopSdkRun, InAWindowTheHintAdAndThePurchaseWork) {
    if (!std::filesystem::exists("/usr/bin/xvfb-run")) GTEST_SKIP() << "xvfb-run is not installed";
    GameRun hint;
    // The trailing true selects the real window. The pixel checks use the same reference
    // rectangles, which PixelsNear scales to the smaller frame.
    ProcessResult watched =
        hint.Play("sdk-hint-rewarded.json", 470, {"--screenshot-at", "470:" + hint.Shot("after").string()}, true);
    ASSERT_EQ(watched.exitCode, 0) << watched.output;
    auto reward = hint.Named("rewardResult");
    ASSERT_EQ(reward.size(), 1u) << watched.output;
    EXPECT_EQ(reward[0]["args"], nlohmann::json({true}));
    ExpectTheGameStoodStillUnderEveryAd(hint);
    EXPECT_EQ(PixelsNear(hint.Shot("after"), kTipButton, kSun), 0) << "the hint is shown";

    // A second GameRun gives the purchase its own data, account and log, untouched by the hint
    // run.
    GameRun buy;
    ProcessResult bought =
        buy.Play("sdk-buy-remove-ads.json", 200, {"--screenshot-at", "200:" + buy.Shot("bought").string()}, true);
    ASSERT_EQ(bought.exitCode, 0) << bought.output;
    EXPECT_TRUE(buy.Save()["PlayerData"]["mIsNoAds"].get<bool>()) << bought.output;
    EXPECT_EQ(PixelsNear(buy.Shot("bought"), kBannerButton, kGrass), 0) << "the banner is gone";
}

TEST(DesktopSdkRun, TheSdkKeyOfTheSettingsFileChoosesTheBridgeUnlessTheOptionDoes) {
    GameRun run;
    std::filesystem::create_directories(run.data);
    std::ofstream(run.data / "sdk.json") << R"({"sdk": "default"})";
    // Play would add --sdk desktop, so the arguments are spelled out without it and the key in
    // sdk.json decides. The call log is still requested, so its absence says something about the
    // bridge.
    std::vector<std::string> noSdkOption = {"--headless",       "--frames",        "30",
                                            "--data-dir",       run.data.string(), "--store-file",
                                            run.store.string(), "--sdk-events",    run.events.string()};
    ProcessResult byFile = RunProcess(QB_GAME_BINARY, noSdkOption);
    ASSERT_EQ(byFile.exitCode, 0) << byFile.output;
    EXPECT_FALSE(std::filesystem::exists(run.events)) << "the default bridge has no call log";
    // The file still says "default" here; only the option differs from the run before.
    ProcessResult byOption = run.Play("", 30);
    ASSERT_EQ(byOption.exitCode, 0) << byOption.output;
    EXPECT_FALSE(run.Named("Init").empty()) << "--sdk desktop wins over the file";

    // Opening the file again truncates it, so the new key replaces the old one.
    std::ofstream(run.data / "sdk.json") << R"({"sdk": "nope"})";
    ProcessResult unknown = RunProcess(QB_GAME_BINARY, noSdkOption);
    // The same exit code that GameBoot_test expects for an unreadable --input file.
    EXPECT_EQ(unknown.exitCode, 64);
    EXPECT_NE(unknown.output.find("unknown SDK bridge 'nope'"), std::string::npos) << unknown.output;
}
