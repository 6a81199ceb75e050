#include "app/AppOptions.h"

#include <charconv>

#include "engine/render/Display.h"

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
        } else if (arg == "--window") {
            auto v = value("--window");
            if (!v) break;
            auto size = engine::DisplayOptions::ParseSize(*v);
            if (!size) {
                options.error = "--window needs a size WxH, not '" + *v + "'";
                break;
            }
            options.windowWidth = size->first;
            options.windowHeight = size->second;
        } else if (arg == "--screenshot") {
            auto v = value("--screenshot");
            if (!v) break;
            options.screenshot = *v;
        } else if (arg == "--input") {
            auto v = value("--input");
            if (!v) break;
            options.inputScript = *v;
        } else if (arg == "--lang") {
            auto v = value("--lang");
            if (!v) break;
            if (*v != "en" && *v != "zh" && *v != "ja") {
                options.error = "--lang takes en, zh or ja, not '" + *v + "'";
                break;
            }
            options.language = *v;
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
           "  --window WxH      window size (default 540x960; headless screenshots 1080x1920)\n"
           "  --screenshot FILE write the screen as PNG after the last frame (use with --frames)\n"
           "  --input FILE      replay a JSON script of input events (see docs/input-script.md)\n"
           "  --lang en|zh|ja   language of the texts instead of the system language\n"
           "  --data-dir DIR    where the save file and settings live\n"
           "                    (default $XDG_DATA_HOME/quenbrollet or ~/.local/share/quenbrollet)\n"
           "  --assets DIR      where the game's assets are (default: installed or source tree assets/)\n"
           "  --help            show this help\n";
}
