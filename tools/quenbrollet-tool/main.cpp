// quenbrollet-tool: authoring and operations commands.
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/io/Resources.h"
#include "quenbrollet-tool/MakeDrawLevels.h"
#include "quenbrollet-tool/Validate.h"

namespace {
int Usage() {
    std::cerr << "Usage: quenbrollet-tool <command> [options]\n"
                 "  validate-levels [--assets DIR] [--game erase|draw]\n"
                 "      plays every shipped level headless through the puzzle code; non-zero when any is broken\n"
                 "  make-draw-levels [--assets DIR] [--level ID]...\n"
                 "      writes Games/draw/LevelDraw/LevelDraw_<id>.json from Image/LevelDraw/: pictures, riddle,\n"
                 "      and the hint path recorded by drawing win.svg's answer line in the draw-level editor\n";
    return 64;
}
} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return Usage();
    if (args[0] == "validate-levels") {
        ValidateOptions options;
        options.assets = QB_SOURCE_ASSETS_DIR;
        std::string game;
        for (size_t i = 1; i < args.size(); ++i) {
            if (args[i] == "--assets" && i + 1 < args.size())
                options.assets = args[++i];
            else if (args[i] == "--game" && i + 1 < args.size())
                game = args[++i];
            else
                return Usage();
        }
        engine::Log::SetQuiet(true);
        int broken = 0;
        if (game.empty() || game == "erase") broken += ValidateEraseLevels(options, std::cout);
        if (game.empty() || game == "draw") broken += ValidateDrawLevels(options, std::cout);
        std::cout << (broken == 0 ? "All levels are sound\n" : std::to_string(broken) + " broken level(s)\n");
        return broken == 0 ? 0 : 1;
    }
    if (args[0] == "make-draw-levels") {
        MakeDrawOptions options;
        options.assets = QB_SOURCE_ASSETS_DIR;
        for (size_t i = 1; i < args.size(); ++i) {
            if (args[i] == "--assets" && i + 1 < args.size())
                options.assets = args[++i];
            else if (args[i] == "--level" && i + 1 < args.size())
                options.ids.push_back(std::atoi(args[++i].c_str()));
            else
                return Usage();
        }
        engine::Log::SetQuiet(true);
        int failed = MakeDrawLevels(options, std::cout);
        return failed == 0 ? 0 : 1;
    }
    return Usage();
}
