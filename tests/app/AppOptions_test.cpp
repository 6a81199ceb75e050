// Program options: --editor plays the draw game's assets and refuses the erase game; the desktop SDK's options.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/AppOptions.h"

// Hands argument lists to AppOptions::Parse and compares the returned options with a table, where
// an empty error means the list was accepted. The editor tests settle which game is played from
// --editor, --game and the QUENBROLLET_GAME environment variable; the SDK test covers option
// values and the exact wording of refusals. The environment belongs to the whole process, so the
// editor tests put the variable into a known state before they parse.
TEST(AppOptionsEditor, EditorImpliesTheDrawGame) {
    // The empty argument list below expects "erase", which a value inherited from the shell could
    // change.
    unsetenv("QUENBROLLET_GAME");
    struct Case {
        std::vector<std::string> args;
        bool editor;
        std::string game;
        std::string error;
    };
    const Case cases[] = {
        {{"--editor"}, true, "draw", ""},
        {{"--editor", "--game", "draw", "--assets", "/src/assets"}, true, "draw", ""},
        {{"--game", "erase", "--editor"}, true, "erase", "--editor edits the draw game's levels, not --game erase"},
        {{"--game", "draw"}, false, "draw", ""},
        {{}, false, "erase", ""},
    };
    for (const Case& c : cases) {
        AppOptions options = AppOptions::Parse(c.args);
        EXPECT_EQ(options.error, c.error) << c.args.size();
        // A refused list is judged by its message alone, so the editor and game columns of the
        // "erase" row are not compared.
        if (!c.error.empty()) continue;
        EXPECT_EQ(options.editor, c.editor);
        EXPECT_EQ(options.game, c.game);
    }
}

TEST(AppOptionsEditor, EnvironmentGameGivesWayToTheEditor) {
    setenv("QUENBROLLET_GAME", "erase", 1);
    AppOptions options = AppOptions::Parse({"--editor"});
    // Cleared straight after parsing and before the checks, so the value does not leak into later
    // tests of this process.
    unsetenv("QUENBROLLET_GAME");
    EXPECT_EQ(options.error, "");
    EXPECT_EQ(options.game, "draw");
}

TEST(AppOptionsSdk, DesktopSdkOptionsParseOrNameTheirMistake) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    const Case cases[] = {
        {{"--sdk-events", "/tmp/e.jsonl", "--user-source", "acquired", "--store-file", "/tmp/s.json"}, ""},
        {{"--user-source", "paid"}, "--user-source takes organic or acquired, not 'paid'"},
        {{"--sdk-events"}, "--sdk-events needs a value"},
        {{"--screenshot-at", "200:/tmp/a.png", "--screenshot-at", "5:b.png"}, ""},
        {{"--screenshot-at", "200"}, "--screenshot-at needs FRAME:FILE with a frame from 1, not '200'"},
        {{"--screenshot-at", "0:a.png"}, "--screenshot-at needs FRAME:FILE with a frame from 1, not '0:a.png'"},
        {{"--screenshot-at", "12:"}, "--screenshot-at needs FRAME:FILE with a frame from 1, not '12:'"},
    };
    for (const Case& c : cases) {
        // Reads args[0] unconditionally, so each row of this table needs at least one argument.
        SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
        AppOptions options = AppOptions::Parse(c.args);
        EXPECT_EQ(options.error, c.error);
    }
    // Rows 0 and 3 are parsed again by index to check the values as well; reordering the table
    // breaks these checks.
    AppOptions options = AppOptions::Parse(cases[0].args);
    EXPECT_EQ(options.sdkEvents, "/tmp/e.jsonl");
    EXPECT_EQ(options.userSource, "acquired");
    EXPECT_EQ(options.storeFile, "/tmp/s.json");
    AppOptions shots = AppOptions::Parse(cases[3].args);
    // Repeated options add up in the order given, so frame 200 stays ahead of frame 5.
    EXPECT_EQ(shots.screenshotsAt, (std::vector<std::pair<int, std::string>>{{200, "/tmp/a.png"}, {5, "b.png"}}));
}
