// The debug console in the running game: only in a debug build, its six options and their effects, driven by
// injected keys and touches; the level picker it opens.
#include <gtest/gtest.h>

#include <SDL.h>

#include "app/Scenes.h"
#include "engine/debug/DebugConsole.h"
#include "engine/input/InjectedInput.h"
#include "engine/io/Resources.h"
#include "engine/render/Display.h"
#include "engine/render/Screen.h"
#include "engine/ui/ObjectPoint.h"
#include "foundation/GameConfig.h"
#include "foundation/PlayerData.h"
#include "foundation/flow/GameManager.h"
#include "monetisation/ORVSDKManager.h"
#include "puzzles/PuzzleBase.h"
#include "support/DataDirFixture.h"
#include "ui/DebugOptions.h"
#include "ui/PageSpot.h"
#include "ui/PanelDebugLevels.h"
#include "ui/PanelGame.h"
#include "ui/PanelTips.h"
#include "ui/PanelTopBar.h"
#include "ui/ScrollView.h"
#include "ui/UIManager.h"

using engine::DebugConsole;

namespace {
// Boots the real game scenes on a display, drives the console with injected input, and checks the
// effects in the live singletons, the save file, the log and the drawn pixels. Tests in the
// fixture start with Boot(), then open the console by key or long press and reach its controls
// through the rectangles it lists. Time passes only as the tests step frames, so the frame counts
// between inputs matter. The last test needs no game and checks the options' change events alone.
const std::filesystem::path kAssets = QB_SOURCE_ASSETS_DIR;

// Boot() has to run first: display is null until then, and the pixel checks use it.
class DebugConsoleGame : public DataDirEngineTest {
protected:
    void Boot(bool pDebugBuild) {
        // The final 0 keeps a driver already set in the environment; the dummy one serves machines
        // without sound.
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        engine::Resources::SetRoot(kAssets);
        engine::Resources::SetOverlay(kAssets / "Games" / "erase");
        // Set before the scenes are registered and loaded, so that the game starts with the chosen
        // kind of build.
        GameConfig::SetDebugBuild(pDebugBuild);
        display = &OpenDisplay();
        RegisterGameScenes(engine, GameKind::Erase);
        engine.Scenes().LoadSceneNow("Boot");
        // A failed ASSERT here leaves only Boot(), not the calling test, which then goes on and
        // fails further down.
        ASSERT_TRUE(engine.RunUntil([&] { return engine.Scenes().ActiveScene() == "Game"; }, 30));
        engine.RunFrames(2);
    }
    // The overlay is global to the process; clearing it keeps the erase game's assets out of later
    // tests.
    ~DebugConsoleGame() override { engine::Resources::SetOverlay({}); }

    // The key toggles: the same call opens a closed console and closes an open one.
    void PressF12() {
        engine::InjectedInput::Key(SDL_SCANCODE_F12);
        engine.RunFrames(3); // the new window sizes itself in its first frames
    }
    // The pointer leads into mListed, which the next call overwrites, so use it before listing
    // again. A missing name fails the test and gives null.
    const DebugConsole::ListedOption* Listed(const std::string& pName) {
        mListed = DebugConsole::Listed();
        for (const auto& option : mListed)
            if (option.name == pName) return &option;
        ADD_FAILURE() << "the console lists no " << pName;
        return nullptr;
    }
    // The reference point at the centre of a console rectangle (pixels from the top-left).
    static engine::Vec2 ReferenceOf(const engine::Rect& pRect) {
        // Console rectangles count y downwards, the screen upwards. On a screen 1920 high, a
        // rectangle with y 100 and h 40 has its centre at 1920 - 100 - 20 = 1800.
        engine::Vec2 screen{pRect.x + pRect.w / 2,
                            static_cast<float>(engine::Screen::Height()) - pRect.y - pRect.h / 2};
        return engine::Screen::ScreenToReference(screen);
    }
    void Tap(engine::Vec2 pReference) {
        engine::InjectedInput::PointerDown(pReference);
        // A frame between press and release lets the game see the finger down; both in one frame
        // might not count as a tap.
        engine.Step();
        engine::InjectedInput::PointerUp(pReference);
        engine.RunFrames(2);
    }
    void TapPath(const std::string& pPath) {
        engine::SceneObject* object = engine::FindObjectByPath(pPath);
        ASSERT_NE(object, nullptr) << pPath;
        Tap(*engine::ReferenceCentreOf(*object));
    }
    void TapOption(const std::string& pName) {
        // Without the option nothing is tapped; Listed() has already recorded the failure.
        if (const auto* option = Listed(pName)) Tap(ReferenceOf(option->control));
    }
    // Types a value into an int option's field and presses Return.
    void EnterValue(const std::string& pName, const std::string& pValue) {
        // The tap puts the field into editing, so it must come before the text. Text and Return go
        // in separate frames, and the last four give the effect, such as a scene reload, time to
        // happen.
        TapOption(pName);
        engine::InjectedInput::Text(pValue);
        engine.Step();
        engine::InjectedInput::Key(SDL_SCANCODE_RETURN);
        engine.RunFrames(4);
    }
    // Of a grid of 400 pixels over the part of the screen where the console opens, those nearly black: the
    // console's background (the game's darkest ink is lighter).
    int DarkSamples() {
        int dark = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) {
                // Samples run from 10% to 86% of the width in steps of 4% and from 14% to 52% of
                // the height in steps of 2%, so the grid scales with the display.
                engine::Color c =
                    display->PixelAt(display->Width() * (x * 4 + 10) / 100, display->Height() * (y * 2 + 14) / 100);
                // All three channels must be below the limit, so a strong dark colour such as a
                // deep blue does not count.
                dark += c.r < 0.13f && c.g < 0.13f && c.b < 0.13f ? 1 : 0;
            }
        return dark;
    }
    std::string LevelTitle() {
        PanelGame* game = UIManager::Instance() ? UIManager::Instance()->GetUI<PanelGame>() : nullptr;
        // Empty while there is no game panel or title, so the caller's comparison fails instead of
        // crashing.
        return game && game->mTxtLevel ? game->mTxtLevel->GetText() : std::string();
    }

    engine::Display* display = nullptr;
    std::vector<DebugConsole::ListedOption> mListed;
};
} // namespace

TEST_F(DebugConsoleGame, DebugBuildListsTheSixOptionsOnF12) {
    Boot(true);
    ASSERT_TRUE(DebugConsole::IsStarted());
    // The baseline: with no dark samples before opening, those counted later come from the
    // console.
    EXPECT_EQ(DarkSamples(), 0);
    PressF12();
    ASSERT_TRUE(DebugConsole::IsOpen());
    std::vector<std::pair<std::string, engine::DebugOption::Kind>> listed;
    // Other groups are skipped here; the full list has seven entries, as checked after the resize.
    for (const auto& option : DebugConsole::Listed())
        if (option.group == DebugOptions::kGroupName) listed.emplace_back(option.name, option.kind);
    using Kind = engine::DebugOption::Kind;
    std::vector<std::pair<std::string, Kind>> expected = {{"钻石", Kind::Int},          {"关卡", Kind::Int},
                                                          {"UI开关", Kind::Bool},       {"是否买量用户", Kind::Bool},
                                                          {"屏蔽所有广告", Kind::Bool}, {"删除账号", Kind::Action}};
    // Comparing vectors checks the order as well as the names and kinds.
    EXPECT_EQ(listed, expected);
    // Drawn over the game, headless too.
    EXPECT_GT(DebugConsole::WindowRect().w, display->Width() / 2);
    // More than half of the 400 samples.
    EXPECT_GT(DarkSamples(), 200);
    // A new screen size gives a new renderer: the console is made again for it, at its scale.
    float rowHeight = DebugConsole::Listed().front().control.h;
    display->Resize(540, 960);
    engine.RunFrames(3);
    EXPECT_GT(DarkSamples(), 200);
    ASSERT_EQ(DebugConsole::Listed().size(), 7u);
    // The row height follows the screen: halved at 540 by 960, give or take 2 pixels for rounding.
    EXPECT_NEAR(DebugConsole::Listed().front().control.h, rowHeight / 2, 2.0f);
    PressF12();
    EXPECT_FALSE(DebugConsole::IsOpen());
    // A closed console lists nothing, so Listed() is of use only while it is open.
    EXPECT_TRUE(DebugConsole::Listed().empty());
    EXPECT_EQ(DarkSamples(), 0);
}

TEST_F(DebugConsoleGame, ReleaseBuildIgnoresF12AndTheLongPress) {
    Boot(false);
    EXPECT_FALSE(DebugConsole::IsStarted());
    PressF12();
    engine::Vec2 title = *engine::ReferenceCentreOf(*engine::FindObjectByPath("UIRoot/PanelGame/TxtLevel"));
    engine::InjectedInput::PointerDown(title);
    // Well beyond the roughly 90 frames that open the console in a debug build, so only the build
    // kind can keep it closed.
    engine.RunFrames(120);
    engine::InjectedInput::PointerUp(title);
    engine.Step();
    EXPECT_FALSE(DebugConsole::IsOpen());
    EXPECT_EQ(DarkSamples(), 0);
}

TEST_F(DebugConsoleGame, LongPressOnTheLevelTitleOpensItAfterOneAndAHalfSeconds) {
    Boot(true);
    engine::Vec2 title = *engine::ReferenceCentreOf(*engine::FindObjectByPath("UIRoot/PanelGame/TxtLevel"));
    // A 1 s press does nothing; a press that slides off the title does nothing.
    engine::InjectedInput::PointerDown(title);
    // At 60 frames a second this is the 1 s press.
    engine.RunFrames(60);
    engine::InjectedInput::PointerUp(title);
    engine.Step();
    EXPECT_FALSE(DebugConsole::IsOpen());
    engine::InjectedInput::PointerDown(title);
    engine.RunFrames(30);
    // The finger stays down for 30 + 90 = 120 frames in all, longer than the press needs, so only
    // the slide can explain the closed console.
    engine::InjectedInput::PointerMove({title.x, title.y + 600});
    engine.RunFrames(90);
    engine::InjectedInput::PointerUp({title.x, title.y + 600});
    engine.Step();
    EXPECT_FALSE(DebugConsole::IsOpen());
    // Held still: open at 1.5 s, while the finger is still down.
    engine::InjectedInput::PointerDown(title);
    // 85 frames are about 1.42 s, just short of the limit; the 6 that follow make 91, just past
    // the 90 of 1.5 s.
    engine.RunFrames(85);
    EXPECT_FALSE(DebugConsole::IsOpen());
    engine.RunFrames(6);
    EXPECT_TRUE(DebugConsole::IsOpen());
    engine::InjectedInput::PointerUp(title);
    engine.Step();
}

TEST_F(DebugConsoleGame, LevelOptionSavesAndReloadsTheGameAtThatLevel) {
    Boot(true);
    PressF12();
    // Kept only to compare with the puzzle after the reload; it must not be dereferenced then.
    PuzzleBase* firstPuzzle = GameManager::Instance()->CurrentGame.Get();
    {
        // Captures only this first entry; the block ends it before the second capture starts.
        LogCapture reloads;
        EnterValue(DebugOptions::kLevel, "5");
        int loads = 0;
        for (const auto& [level, line] : reloads.Lines())
            loads += line.find("Scene loaded: Game") != std::string::npos ? 1 : 0;
        // Exactly one: entering a level must neither skip the reload nor load the scene twice.
        EXPECT_EQ(loads, 1);
    }
    EXPECT_EQ(PlayerData::Instance()->CurrentLevel(), 5);
    // The save file is read as well, since a level held only in memory would pass the check above.
    EXPECT_EQ(SaveFileJson()["PlayerData"]["mCurrentLevel"], 5);
    EXPECT_NE(GameManager::Instance()->CurrentGame.Get(), firstPuzzle);
    EXPECT_NE(LevelTitle().find('5'), std::string::npos) << LevelTitle();
    // Still open over the new scene; a level below 1 is refused and logged.
    ASSERT_TRUE(DebugConsole::IsOpen());
    LogCapture log;
    EnterValue(DebugOptions::kLevel, "0");
    EXPECT_TRUE(log.ContainsError("levels start at 1"));
    // The refused 0 leaves the former level in place.
    EXPECT_EQ(PlayerData::Instance()->CurrentLevel(), 5);
}

TEST_F(DebugConsoleGame, DiamondOptionSavesAndRefreshesTheTopBar) {
    Boot(true);
    PressF12();
    EnterValue(DebugOptions::kDiamond, "250");
    EXPECT_EQ(PlayerData::Instance()->Diamond(), 250);
    EXPECT_EQ(SaveFileJson()["PlayerData"]["mDiamond"], 250);
    PanelTopBar* topBar = UIManager::Instance()->GetUI<PanelTopBar>();
    ASSERT_TRUE(topBar && topBar->mDiamondShower);
    // Data and save file change at once, but the top bar is given 60 frames before its text is
    // read.
    engine.RunFrames(60);
    EXPECT_EQ(topBar->mDiamondShower->mTxtCurrency->GetText(), "250");
    // The set button hands over what was typed; leaving the field otherwise drops it.
    TapOption(DebugOptions::kDiamond);
    engine::InjectedInput::Text("90");
    engine.Step();
    // Listed again for the button's current rectangle; no Return is sent, so the button alone
    // commits the 90.
    Tap(ReferenceOf(Listed(DebugOptions::kDiamond)->commit));
    EXPECT_EQ(PlayerData::Instance()->Diamond(), 90);
    TapOption(DebugOptions::kDiamond);
    engine::InjectedInput::Text("777");
    engine.Step();
    // Tapping another option leaves the diamond field without committing. The second tap puts that
    // switch back, and the amount is still 90, not 777.
    TapOption(DebugOptions::kIsMMOUser);
    TapOption(DebugOptions::kIsMMOUser);
    EXPECT_EQ(PlayerData::Instance()->Diamond(), 90);
    LogCapture log;
    EnterValue(DebugOptions::kDiamond, "-3");
    EXPECT_TRUE(log.ContainsError("diamonds cannot be negative"));
    EXPECT_EQ(PlayerData::Instance()->Diamond(), 90);
}

TEST_F(DebugConsoleGame, SwitchOptionsToggleTheirFlags) {
    Boot(true);
    PressF12();
    // Each read function looks its singleton up when called, so it gives the state of that moment
    // and not one stored when the table was built.
    struct Case {
        const char* label;
        std::function<bool()> read;
        bool initially;
    } cases[] = {
        {DebugOptions::kUISwitch, [] { return UIManager::Instance()->Owner()->ActiveSelf(); }, true},
        {DebugOptions::kIsMMOUser, [] { return PlayerData::Instance()->IsMMOUser(); }, false},
        {DebugOptions::kNoAllAD, [] { return ORVSDKManager::Instance()->IsNoAllAD(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Each flag is checked as found, switched, and switched back, so every case hands the next
        // an unchanged game. The first case also shows that the console still takes taps while the
        // UI is off, as the second tap brings it back.
        EXPECT_EQ(c.read(), c.initially);
        TapOption(c.label);
        EXPECT_EQ(c.read(), !c.initially);
        TapOption(c.label);
        EXPECT_EQ(c.read(), c.initially);
    }
    // The UI switch hides every panel at once: nothing of the game screen is active in the hierarchy.
    TapOption(DebugOptions::kUISwitch);
    // Asks for activity in the hierarchy because the switch turns off the root: a panel's own flag
    // may still be on while its parent hides it.
    for (engine::SceneObject* panel : UIManager::GetChildGobList(UIManager::Instance()->Owner()))
        EXPECT_FALSE(panel->ActiveInHierarchy()) << panel->Name();
    EXPECT_FALSE(UIManager::Instance()->GetUI<PanelTopBar>()->Owner()->ActiveInHierarchy());
    // Blocking every ad answers a rewarded ad at once with success.
    TapOption(DebugOptions::kNoAllAD);
    EXPECT_TRUE(ORVSDKManager::Instance()->IsNoAllAD());
}

TEST_F(DebugConsoleGame, DeleteAccountToastsOnlyOnSuccess) {
    Boot(true);
    PressF12();
    // No logged-in reward-module user: nothing is shown.
    TapOption(DebugOptions::kDeleteAccount);
    engine.Step();
    PanelTips* tips = UIManager::Instance()->GetUI<PanelTips>();
    EXPECT_FALSE(tips->IsOpened());
    // The result handler is called directly, as nobody is logged in here to delete. False must
    // show nothing before true shows the message, since an open panel would hide a wrong toast.
    DebugOptions::OnDeleteAccountResult(false);
    EXPECT_FALSE(tips->IsOpened());
    DebugOptions::OnDeleteAccountResult(true);
    EXPECT_TRUE(tips->IsOpened());
    EXPECT_EQ(tips->Message(), "删除成功，请重装游戏！");
}

TEST_F(DebugConsoleGame, LevelPickerPagesTurnClampAndPickALevel) {
    Boot(true);
    PressF12();
    TapOption(PanelDebugLevels::kOpenLabel);
    PanelDebugLevels* picker = UIManager::Instance()->GetUI<PanelDebugLevels>();
    ASSERT_TRUE(picker && picker->IsOpened());
    // Close the console so that the picker takes the touches.
    PressF12();
    DebugLevelPages* pages = picker->mPages.Get();
    // 24 / 9 rounded up gives 3 pages, the last with 6 levels.
    ASSERT_EQ(pages->PageCount(), 3); // 24 levels, 9 a page
    EXPECT_EQ(picker->mTxtPage->GetText(), "1 / 3");
    // Taps follow one another with only the few frames inside Tap() between them; the 20 frames at
    // the end let the page movement settle before anything is read.
    auto turn = [&](const char* pButton, int pTimes) {
        for (int i = 0; i < pTimes; ++i)
            TapPath(std::string("UIRoot/PanelDebugLevels/Card/") + pButton);
        engine.RunFrames(20);
    };
    turn("BtnLast", 1);
    // Going back from the first page stays there.
    EXPECT_EQ(pages->CurrentPageIndex(), 0);
    turn("BtnNext", 1);
    EXPECT_EQ(pages->CurrentPageIndex(), 1);
    EXPECT_EQ(picker->mTxtPage->GetText(), "2 / 3");
    // Only one page is left after the second, so four taps also show that extra ones stop at the
    // last page.
    turn("BtnNext", 4);
    EXPECT_EQ(pages->CurrentPageIndex(), 2);
    EXPECT_EQ(picker->mTxtPage->GetText(), "3 / 3");
    // 1 is the far end of the scroll range, so the view has moved along with the index.
    EXPECT_FLOAT_EQ(picker->mPages->Owner()->GetComponent<ScrollView>()->HorizontalNormalizedPosition(), 1.0f);
    PageSpot* spots = pages->mSpotView.Get();
    ASSERT_EQ(spots->SpotCount(), 3);
    // The lit spot follows the page: the third is on and the first is off.
    EXPECT_FALSE(spots->LightSpots()[0]->ActiveSelf());
    EXPECT_TRUE(spots->LightSpots()[2]->ActiveSelf());
    // Opened again, the picker starts afresh on the first of three pages.
    TapPath("UIRoot/PanelDebugLevels/Card/BtnClose");
    ASSERT_FALSE(picker->IsOpened());
    ASSERT_TRUE(PanelDebugLevels::OpenPicker());
    // Three pages spread evenly over the scroll range: index / (3 - 1) gives 0, 0.5 and 1.
    EXPECT_EQ(pages->PagePositions(), (std::vector<float>{0.0f, 0.5f, 1.0f}));
    EXPECT_EQ(pages->CurrentPageIndex(), 0);
    EXPECT_EQ(picker->mTxtPage->GetText(), "1 / 3");
    turn("BtnNext", 2);
    // The last page's first cell is level 19: pressing it reloads the game there.
    engine::SceneObject* cell = pages->CellObjects()[18].Get();
    ASSERT_TRUE(cell && cell->ActiveInHierarchy());
    EXPECT_EQ(cell->GetComponent<DebugLevelCell>()->mTxtLevel->GetText(), "19");
    Tap(*engine::ReferenceCentreOf(*cell));
    engine.RunFrames(3);
    EXPECT_EQ(PlayerData::Instance()->CurrentLevel(), 19);
    EXPECT_NE(LevelTitle().find("19"), std::string::npos) << LevelTitle();
    // Fetched again, because picker belongs to the scene from before the reload.
    EXPECT_FALSE(UIManager::Instance()->GetUI<PanelDebugLevels>()->IsOpened());
}

TEST(DebugOptionsEvents, PropertyChangedRaisesBothKinds) {
    // Current() is shared beyond this test, which is why both subscriptions are removed below.
    DebugOptions& options = DebugOptions::Current();
    std::vector<std::string> console, standard;
    long a = options.ConsolePropertyChanged.Subscribe([&](const std::string& pName) { console.push_back(pName); });
    long b = options.PropertyChanged.Subscribe(
        [&](const engine::PropertyChangedEventArgs& pArgs) { standard.push_back(pArgs.PropertyName); });
    options.OnPropertyChanged(DebugOptions::kLevel);
    // The handlers write to local vectors by reference; one left subscribed would write to them
    // after the test has returned.
    options.ConsolePropertyChanged.Unsubscribe(a);
    options.PropertyChanged.Unsubscribe(b);
    // One entry in each list shows that a single call raised each event exactly once, with the
    // same name.
    EXPECT_EQ(console, std::vector<std::string>{"关卡"});
    EXPECT_EQ(standard, std::vector<std::string>{"关卡"});
}
