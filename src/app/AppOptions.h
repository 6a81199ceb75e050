// Command-line options of the game program.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct AppOptions {
    bool headless = false;
    bool realtime = false;
    bool help = false;
    int frames = -1; // -1: until the player quits
    std::string dataDir;
    std::string assetsDir;
    std::string error; // set when the arguments do not parse

    static AppOptions Parse(const std::vector<std::string>& pArgs);
    static std::string Usage();
};
