// Program options of the draw-level editor: --editor plays the draw game's assets and refuses the erase game.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/AppOptions.h"

TEST(AppOptionsEditor, EditorImpliesTheDrawGame) {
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
        if (!c.error.empty()) continue;
        EXPECT_EQ(options.editor, c.editor);
        EXPECT_EQ(options.game, c.game);
    }
}

TEST(AppOptionsEditor, EnvironmentGameGivesWayToTheEditor) {
    setenv("QUENBROLLET_GAME", "erase", 1);
    AppOptions options = AppOptions::Parse({"--editor"});
    unsetenv("QUENBROLLET_GAME");
    EXPECT_EQ(options.error, "");
    EXPECT_EQ(options.game, "draw");
}
