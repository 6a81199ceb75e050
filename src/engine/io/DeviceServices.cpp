/*
 * Offers desktop services through SDL and the system, with fallbacks for runs without a display.
 * One shared state holds the in-process clipboard, the link handler and the reachability probe,
 * and the setters swap the last two. OpenURL passes each link through AcceptUrl first, so a
 * handler receives only the checked and encoded form.
 */
#include "engine/io/DeviceServices.h"

#include <SDL.h>

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>

#include "engine/core/Log.h"

namespace engine {

namespace {

// A real display is up: the clipboard and the URL handler of the desktop are reachable.
bool HasDisplay() {
    // Before SDL's video part is started there is no driver to ask, so this counts as no display.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0;
}

class SystemUrlHandler final : public UrlHandler {
public:
    bool Open(const std::string& pUrl) override {
        if (!HasDisplay()) {
            Log::Info("Open URL (no display, not opened): " + pUrl);
            // Counts as success, so a caller in a headless run goes on as if the link had opened.
            return true;
        }
        if (SDL_OpenURL(pUrl.c_str()) != 0) {
            Log::Error("URL cannot be opened: " + pUrl + ": " + SDL_GetError());
            return false;
        }
        return true;
    }
};

struct State {
    std::string clipboard;
    std::shared_ptr<UrlHandler> urlHandler;
    std::function<bool()> reachability;
};

// The state is built on the first call, so it is ready even for a caller that runs during static
// initialisation.
State& Shared() {
    static State sState;
    return sState;
}

std::string Lower(std::string_view pText) {
    std::string out(pText);
    // The parameter is unsigned because tolower is undefined for negative char values.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

// The link as it is handed over: allowed scheme, no control characters; spaces, quotes and
// non-ASCII bytes percent-encoded. None when the link is refused.
std::optional<std::string> AcceptUrl(std::string_view pUrl) {
    size_t colon = pUrl.find(':');
    // A colon in first place means an empty scheme, and scheme[0] below would then read outside
    // it.
    if (colon == std::string_view::npos || colon == 0) return std::nullopt;
    std::string_view scheme = pUrl.substr(0, colon);
    if (!std::isalpha(static_cast<unsigned char>(scheme[0]))) return std::nullopt;
    for (char c : scheme)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return std::nullopt;
    std::string lowered = Lower(scheme);
    std::string_view rest = pUrl.substr(colon + 1);
    if (lowered == "http" || lowered == "https") {
        if (rest.size() < 3 || rest.substr(0, 2) != "//" || rest[2] == '/' || rest[2] == '?' || rest[2] == '#')
            return std::nullopt;
    } else if (lowered == "mailto") {
        if (rest.empty()) return std::nullopt;
    } else {
        return std::nullopt;
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(pUrl.size());
    for (char ch : pUrl) {
        auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f) return std::nullopt;
        // A space, 0x20, becomes "%20". A percent sign is left alone, so a link that is encoded
        // already is not encoded twice. strchr would also match a zero byte, but the line before
        // has refused it.
        if (c >= 0x80 || std::strchr(" \"<>\\^`{|}", ch)) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += ch;
        }
    }
    return out;
}

} // namespace

void DeviceServices::SetClipboardText(std::string_view pText) {
    std::string text(pText);
    // Kept with a display as well, so the text can still be read back once the display is gone.
    Shared().clipboard = text;
    if (HasDisplay() && SDL_SetClipboardText(text.c_str()) != 0)
        Log::Warning(std::string("Clipboard cannot be written: ") + SDL_GetError());
}

std::string DeviceServices::GetClipboardText() {
    if (!HasDisplay()) return Shared().clipboard;
    char* text = SDL_GetClipboardText();
    std::string out = text ? text : "";
    // SDL hands over a string that the caller must free with SDL_free, here after it has been
    // copied.
    SDL_free(text);
    return out;
}

bool DeviceServices::IsAllowedUrl(std::string_view pUrl) { return AcceptUrl(pUrl).has_value(); }

bool DeviceServices::OpenURL(std::string_view pUrl) {
    std::optional<std::string> url = AcceptUrl(pUrl);
    if (!url) {
        std::string shown(pUrl);
        // Control characters are masked so that a refused link cannot break up the log line.
        std::replace_if(
            shown.begin(), shown.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; }, '?');
        Log::Error("URL refused (only http, https and mailto links open): " + shown);
        return false;
    }
    State& state = Shared();
    // Made on the first accepted link, and again after SetUrlHandler was given nullptr.
    if (!state.urlHandler) state.urlHandler = std::make_shared<SystemUrlHandler>();
    return state.urlHandler->Open(*url);
}

void DeviceServices::SetUrlHandler(std::shared_ptr<UrlHandler> pHandler) { Shared().urlHandler = std::move(pHandler); }

bool DeviceServices::AnyExternalInterfaceUp(const ifaddrs* pInterfaces) {
    for (const ifaddrs* i = pInterfaces; i; i = i->ifa_next) {
        // getifaddrs lists interfaces without an address with a null pointer here, which must be
        // skipped before the family is read.
        if (!i->ifa_addr) continue;
        int family = i->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6) continue;
        unsigned flags = i->ifa_flags;
        if ((flags & IFF_UP) && (flags & IFF_RUNNING) && !(flags & IFF_LOOPBACK)) return true;
    }
    return false;
}

bool DeviceServices::IsNetworkReachable() {
    // A probe replaces the interface check entirely; its answer is returned as it is.
    if (const auto& probe = Shared().reachability) return probe();
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        Log::Warning(std::string("Network interfaces cannot be listed: ") + std::strerror(errno));
        return false;
    }
    bool up = AnyExternalInterfaceUp(list);
    freeifaddrs(list);
    return up;
}

void DeviceServices::SetReachabilityProbe(std::function<bool()> pProbe) { Shared().reachability = std::move(pProbe); }

std::string DeviceServices::DeviceModelFrom(const std::filesystem::path& pProductNameFile) {
    std::ifstream in(pProductNameFile);
    std::string name;
    // A file that cannot be opened leaves the name empty, which ends in the fallback below.
    if (in) std::getline(in, name);
    std::erase_if(name, [](unsigned char c) { return c < 0x20 || c == 0x7f; });
    auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    name.erase(name.begin(), std::find_if(name.begin(), name.end(), notSpace));
    // base() points just behind the last character that is not a space, so only the tail goes. A
    // name of spaces alone is empty by now and stays so.
    name.erase(std::find_if(name.rbegin(), name.rend(), notSpace).base(), name.end());
    return name.empty() ? "Linux desktop" : name;
}

std::string DeviceServices::DeviceModel() { return DeviceModelFrom("/sys/devices/virtual/dmi/id/product_name"); }

void DeviceServices::Vibrate() { Log::Info("Vibrate"); }

} // namespace engine
