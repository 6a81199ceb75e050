// Command-line options of the game program.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

struct AppOptions {
    bool headless = false;
    bool realtime = false;
    bool help = false;
    int frames = -1; // -1: until the player quits
    std::string dataDir;
    std::string assetsDir;
    int windowWidth = 0; // 0: the display's default size
    int windowHeight = 0;
    std::string screenshot; // PNG written after the last frame
    std::string inputScript;
    std::string language;       // "en", "zh", "ja"; empty: the system language
    std::string game = "erase"; // which game: "erase" or "draw" (QUENBROLLET_GAME when not given)
    bool debug = false;         // a debug build's GameConfig (IsDebug set): the debug console on F12
    bool editor = false;        // the draw-level editor instead of the game (the draw game's assets)
    std::string sdk;            // the SDK bridge by name; empty: sdk.json's choice, else "desktop"
    std::string sdkEvents;      // --sdk-events FILE: every bridge call appended as a JSON line
    std::string userSource;     // --user-source organic|acquired; empty: sdk.json's (organic by default)
    std::string storeFile;      // --store-file FILE: the desktop store's account; empty: its default file
    // --screenshot-at N:FILE (repeatable): the screen as PNG after frame N.
    std::vector<std::pair<int, std::string>> screenshotsAt;
    std::string error; // set when the arguments do not parse

    static AppOptions Parse(const std::vector<std::string>& pArgs);
    static std::string Usage();
};
