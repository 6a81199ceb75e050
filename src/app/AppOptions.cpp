#include "app/AppOptions.h"

#include <charconv>

namespace {
bool ParseInt(const std::string& pText, int& pOut) {
    auto [end, ec] = std::from_chars(pText.data(), pText.data() + pText.size(), pOut);
    return ec == std::errc() && end == pText.data() + pText.size();
}
} // namespace

AppOptions AppOptions::Parse(const std::vector<std::string>& pArgs) {
    AppOptions options;
    for (size_t i = 0; i < pArgs.size(); ++i) {
        const std::string& arg = pArgs[i];
        auto value = [&](const char* pName) -> std::optional<std::string> {
            if (i + 1 >= pArgs.size()) {
                options.error = std::string(pName) + " needs a value";
                return std::nullopt;
            }
            return pArgs[++i];
        };
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--realtime") {
            options.realtime = true;
        } else if (arg == "--frames") {
            auto v = value("--frames");
            if (!v) break;
            if (!ParseInt(*v, options.frames) || options.frames < 0) {
                options.error = "--frames needs a number of frames, not '" + *v + "'";
                break;
            }
        } else if (arg == "--data-dir") {
            auto v = value("--data-dir");
            if (!v) break;
            options.dataDir = *v;
        } else if (arg == "--assets") {
            auto v = value("--assets");
            if (!v) break;
            options.assetsDir = *v;
        } else {
            options.error = "unknown option '" + arg + "'";
            break;
        }
    }
    return options;
}

std::string AppOptions::Usage() {
    return "Usage: quenbrollet [options]\n"
           "  --headless        run without a window, on a fixed 1/60 s step\n"
           "  --frames N        stop after N frames (headless default: run until the game quits)\n"
           "  --realtime        headless on the wall clock instead of the fixed step\n"
           "  --data-dir DIR    where the save file and settings live\n"
           "                    (default $XDG_DATA_HOME/quenbrollet or ~/.local/share/quenbrollet)\n"
           "  --assets DIR      where the game's assets are (default: installed or source tree assets/)\n"
           "  --help            show this help\n";
}
