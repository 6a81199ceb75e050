/*
 * Turns the game's command line into one options record and supplies the matching help text.
 * Problems are reported through the record's error field: the first one ends the scan, and the
 * later checks run only while that field is empty. The environment gives a starting value for the
 * game, arguments then override it in order, and rules that need the final values are checked
 * after the loop. Callers therefore have to look at error before using the other fields.
 */
#include "app/AppOptions.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

#include "engine/render/Display.h"

namespace {
// The whole text must be a number: "12x" stops early and fails, as do an empty text, a leading
// plus sign and a value too large for int. "-5" is accepted, so callers check the range
// themselves. pOut may have been changed even when the result is false, as "12x" leaves 12 in it.
bool ParseInt(const std::string& pText, int& pOut) {
    auto [end, ec] = std::from_chars(pText.data(), pText.data() + pText.size(), pOut);
    return ec == std::errc() && end == pText.data() + pText.size();
}

// Why the path is not a regular file this process can read; none when it is one.
std::optional<std::string> UnreadableFileProblem(const std::string& pPath) {
    // stat follows symbolic links, so a link to a regular file passes. Folders get their own
    // wording, and pipes and devices are refused before access asks about read permission.
    struct stat info {};
    if (::stat(pPath.c_str(), &info) != 0) return std::string(std::strerror(errno));
    if (S_ISDIR(info.st_mode)) return std::string("a folder");
    if (!S_ISREG(info.st_mode)) return std::string("not a regular file");
    if (::access(pPath.c_str(), R_OK) != 0) return std::string(std::strerror(errno));
    return std::nullopt;
}
} // namespace

AppOptions AppOptions::Parse(const std::vector<std::string>& pArgs) {
    AppOptions options;
    // Read before the arguments, so --game wins over the environment. A variable that is set but
    // empty counts as unset.
    if (const char* game = std::getenv("QUENBROLLET_GAME"); game && *game) options.game = game;
    for (size_t i = 0; i < pArgs.size(); ++i) {
        const std::string& arg = pArgs[i];
        // Takes the argument after the option and moves i onto it, so the loop does not read it
        // again as an option. The next argument is taken whatever it looks like. At the end of the
        // list it sets the error and returns nothing, and the caller must then leave the loop.
        auto value = [&](const char* pName) -> std::optional<std::string> {
            if (i + 1 >= pArgs.size()) {
                options.error = std::string(pName) + " needs a value";
                return std::nullopt;
            }
            return pArgs[++i];
        };
        if (arg == "--help" || arg == "-h") {
            // Only sets a flag and the scan goes on, so a wrong option after --help still sets
            // error as well.
            options.help = true;
        } else if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--realtime") {
            options.realtime = true;
        } else if (arg == "--frames") {
            auto v = value("--frames");
            // This break, like the others in the chain, leaves the for loop: the error is kept and
            // the remaining arguments are not looked at.
            if (!v) break;
            // 0 passes and -1 does not. The sign needs its own test because ParseInt accepts
            // negative numbers.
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
        } else if (arg == "--game") {
            auto v = value("--game");
            if (!v) break;
            options.game = *v;
        } else if (arg == "--sdk") {
            auto v = value("--sdk");
            if (!v) break;
            options.sdk = *v;
        } else if (arg == "--sdk-events") {
            auto v = value("--sdk-events");
            if (!v) break;
            options.sdkEvents = *v;
        } else if (arg == "--user-source") {
            auto v = value("--user-source");
            if (!v) break;
            if (*v != "organic" && *v != "acquired") {
                options.error = "--user-source takes organic or acquired, not '" + *v + "'";
                break;
            }
            options.userSource = *v;
        } else if (arg == "--store-file") {
            auto v = value("--store-file");
            if (!v) break;
            options.storeFile = *v;
        } else if (arg == "--screenshot-at") {
            auto v = value("--screenshot-at");
            if (!v) break;
            // Splits at the first colon, so the file name may contain more of them: "30:a:b.png"
            // means frame 30 and the file "a:b.png". "0:a.png", "30:" and "a.png" are all refused.
            auto colon = v->find(':');
            int frame = 0;
            if (colon == std::string::npos || !ParseInt(v->substr(0, colon), frame) || frame < 1 ||
                colon + 1 == v->size()) {
                options.error = "--screenshot-at needs FRAME:FILE with a frame from 1, not '" + *v + "'";
                break;
            }
            // Repeated uses add up in the order given, whereas for the other options with a value
            // the last one wins.
            options.screenshotsAt.emplace_back(frame, v->substr(colon + 1));
        } else if (arg == "--debug") {
            options.debug = true;
        } else if (arg == "--editor") {
            options.editor = true;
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
    // Checked after the loop because the name may come from the environment as well as from
    // --game.
    if (options.error.empty() && options.game != "erase" && options.game != "draw")
        options.error = "--game takes erase or draw, not '" + options.game + "'";
    // The script is tested here so that a wrong path is reported with its reason together with the
    // other option errors. The file is not opened, so its contents are not checked.
    if (options.error.empty() && !options.inputScript.empty())
        if (auto problem = UnreadableFileProblem(options.inputScript))
            options.error = "--input needs a readable file, not '" + options.inputScript + "' (" + *problem + ")";
    if (options.error.empty() && options.editor) {
        // options.game alone cannot tell an explicit erase from the default or the environment, so
        // the arguments are searched. --editor with erase only in the environment switches to
        // draw, while --editor --game erase is an error.
        bool gameGiven = std::find(pArgs.begin(), pArgs.end(), "--game") != pArgs.end();
        if (gameGiven && options.game != "draw")
            options.error = "--editor edits the draw game's levels, not --game " + options.game;
        options.game = "draw";
    }
    return options;
}

// The adjacent literals join into one string. Nothing ties this text to Parse, so a new option or
// a changed list of accepted values has to be entered in both places.
std::string AppOptions::Usage() {
    return "Usage: quenbrollet [options]\n"
           "  --headless        run without a window, on a fixed 1/60 s step\n"
           "  --frames N        stop after N frames (headless default: run until the game quits)\n"
           "  --realtime        headless on the wall clock instead of the fixed step\n"
           "  --window WxH      window size (default 540x960; headless screenshots 1080x1920)\n"
           "  --screenshot FILE write the screen as PNG after the last frame (use with --frames)\n"
           "  --input FILE      replay a JSON script of input events (see docs/input-script.md)\n"
           "  --lang en|zh|ja   language of the texts instead of the system language\n"
           "  --game erase|draw which game to play (default erase, or $QUENBROLLET_GAME); each game has\n"
           "                    its own levels and its own default data directory\n"
           "  --data-dir DIR    where the save file and settings live\n"
           "                    (default $XDG_DATA_HOME/quenbrollet or ~/.local/share/quenbrollet;\n"
           "                    the draw game: quenbrollet-draw beside it)\n"
           "  --assets DIR      where the game's assets are (default: installed or source tree assets/)\n"
           "  --editor          the draw-level editor (implies --game draw); its save button writes the\n"
           "                    edited level into the --assets folder (saving needs --assets)\n"
           "  --debug           debug build: GameConfig's IsDebug set, the debug console on F12 or a 1.5 s\n"
           "                    press on the level title\n"
           "  --sdk NAME        the SDK bridge: desktop (default, or the sdk key of sdk.json in the data\n"
           "                    directory), default (no native side: no ads, no store) or android\n"
           "  --sdk-events FILE append every call the game makes of its SDK bridge to FILE, one JSON\n"
           "                    line each (name, arguments, frame)\n"
           "  --user-source organic|acquired\n"
           "                    how the desktop SDK reports the player was acquired (default organic)\n"
           "  --store-file FILE the desktop store's account: owned purchases (default\n"
           "                    $XDG_DATA_HOME/quenbrollet-store/store.json)\n"
           "  --screenshot-at N:FILE\n"
           "                    write the screen as PNG after frame N (repeatable)\n"
           "  --help            show this help\n";
}
