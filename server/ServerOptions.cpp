// Option parsing with clear messages for every malformed value.
#include "ServerOptions.h"

#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace rewardserver {

namespace {
// Turns the command line into a ServerOptions value, or into an error text for the first problem
// found. ParseServerOptions walks the arguments in flag and value pairs, checks numbers with
// ParseInt and ParseNumber, and fills in the default paths once all flags are read. SqlitePathOf
// is a separate step for the resulting database URL and reports errors by throwing instead.
// ParseInt itself accepts a whole decimal number within inclusive bounds and leaves pValue
// unchanged on failure.
bool ParseInt(const std::string& pText, long pMin, long pMax, long& pValue) {
    if (pText.empty()) return false;
    char* end = nullptr;
    // strtol reports overflow through errno but never clears it, so an older error would otherwise
    // reject a good number.
    errno = 0;
    long value = std::strtol(pText.c_str(), &end, 10);
    // end stops at the first character that is not part of the number, so "80x" and "abc" are both
    // refused.
    if (errno != 0 || *end != '\0' || value < pMin || value > pMax) return false;
    pValue = value;
    return true;
}

bool ParseNumber(const std::string& pText, double& pValue) {
    char* end = nullptr;
    double value = std::strtod(pText.c_str(), &end);
    // Written as a negated comparison so that NaN, for which every comparison is false, is refused
    // along with negative numbers.
    if (pText.empty() || *end != '\0' || !(value >= 0)) return false;
    pValue = value;
    return true;
}
} // namespace

const char* ServerUsage() {
    return "Usage: quenbrollet-server [options]\n"
           "       quenbrollet-server serve-queue --count N [--db URL] [--data-dir DIR]\n"
           "Options:\n"
           "  --listen ADDRESS:PORT   where to listen (default 127.0.0.1:5588; port 0 picks a free port)\n"
           "  --port-file FILE        write the bound port to FILE once listening\n"
           "  --db URL                sqlite:PATH (default sqlite:<data dir>/rewards.sqlite3)\n"
           "  --keys FILE             JSON keys file (aes_key, aes_iv, des_key), readable by its owner only\n"
           "  --data-dir DIR          default $XDG_DATA_HOME/quenbrollet-server\n"
           "  --threads N             connections served at once (default 16)\n"
           "  --max-body BYTES        largest request body (default 2097152)\n"
           "  --rate-limit N          requests per second per player (default 20; 0 switches it off)\n"
           "  --rate-burst N          requests a player may send at once (default 60)\n"
           "  --help                  this text\n";
}

std::string DefaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A variable that is set but empty counts as unset. Without HOME too, the path starts at the
    // current directory.
    if (xdg && *xdg) return std::string(xdg) + "/quenbrollet-server";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share/quenbrollet-server";
}

std::string SqlitePathOf(const std::string& pUrl) {
    // rfind with position 0 tests for a prefix. The prefix is 7 characters long, so "sqlite:a.db"
    // gives "a.db", and "sqlite:" alone is refused for lack of a path.
    if (pUrl.rfind("sqlite:", 0) == 0 && pUrl.size() > 7) return pUrl.substr(7);
    if (pUrl.rfind("postgresql://", 0) == 0) throw std::runtime_error("PostgreSQL storage is not available yet");
    throw std::runtime_error("unsupported database URL (use sqlite:PATH)");
}

std::optional<ServerOptions> ParseServerOptions(int argc, char** argv, std::string& pError) {
    std::vector<std::string> args(argv + 1, argv + argc);
    ServerOptions options;
    size_t i = 0;
    if (!args.empty() && args[0] == "serve-queue") {
        options.command = ServerOptions::Command::ServeQueue;
        // -1 marks a missing --count, which is reported after the loop; 0 is a valid count and
        // could not serve as the mark.
        options.serveCount = -1;
        i = 1;
    }
    auto fail = [&](const std::string& pText) -> std::optional<ServerOptions> {
        pError = pText;
        return std::nullopt;
    };
    for (; i < args.size(); ++i) {
        const std::string& flag = args[i];
        // Help is tested first because it takes no value. It returns at once, leaving later
        // arguments unread and the default paths unset.
        if (flag == "--help" || flag == "-h") {
            options.command = ServerOptions::Command::Help;
            return options;
        }
        if (i + 1 >= args.size()) return fail(flag + " needs a value");
        // The next argument is taken as the value whatever it looks like, even if it starts with
        // dashes. When a flag is repeated, the last value wins.
        const std::string& value = args[++i];
        long number = 0;
        if (flag == "--db") {
            options.dbUrl = value;
        } else if (flag == "--data-dir") {
            options.dataDir = value;
        } else if (flag == "--count" && options.command == ServerOptions::Command::ServeQueue) {
            if (!ParseInt(value, 0, 1000000000, number)) return fail("--count must be a whole number >= 0");
            options.serveCount = static_cast<int>(number);
        } else if (options.command == ServerOptions::Command::ServeQueue) {
            // serve-queue shares only the branches above this one, so server flags such as
            // --listen end here.
            return fail("unknown option for serve-queue: " + flag);
        } else if (flag == "--listen") {
            // The last colon separates the port, since an IPv6 address has colons of its own:
            // "[::1]:5588" splits into "[::1]" and 5588, and the brackets are then removed to give
            // "::1".
            size_t colon = value.rfind(':');
            if (colon == std::string::npos || colon == 0) return fail("--listen must be ADDRESS:PORT");
            if (!ParseInt(value.substr(colon + 1), 0, 65535, number)) return fail("--listen has a bad port");
            options.host = value.substr(0, colon);
            if (options.host.size() > 2 && options.host.front() == '[' && options.host.back() == ']')
                options.host = options.host.substr(1, options.host.size() - 2);
            options.port = static_cast<int>(number);
        } else if (flag == "--port-file") {
            options.portFile = value;
        } else if (flag == "--keys") {
            options.keysFile = value;
        } else if (flag == "--threads") {
            if (!ParseInt(value, 1, 1024, number)) return fail("--threads must be between 1 and 1024");
            options.threads = static_cast<int>(number);
        } else if (flag == "--max-body") {
            if (!ParseInt(value, 64, 64L << 20, number)) return fail("--max-body must be between 64 and 67108864");
            options.service.maxBodyBytes = static_cast<size_t>(number);
        } else if (flag == "--rate-limit") {
            if (!ParseNumber(value, options.service.ratePerSecond)) return fail("--rate-limit must be a number >= 0");
        } else if (flag == "--rate-burst") {
            // RateLimiter::Allow needs a whole token, and a bucket never holds more than the
            // burst, so a burst below 1 would refuse every limited request.
            if (!ParseNumber(value, options.service.rateBurst) || options.service.rateBurst < 1)
                return fail("--rate-burst must be a number >= 1");
        } else {
            return fail("unknown option: " + flag);
        }
    }
    if (options.command == ServerOptions::Command::ServeQueue && options.serveCount < 0)
        return fail("serve-queue needs --count N");
    // The defaults wait until the loop is over because the database path depends on the data
    // directory, so --data-dir counts wherever it stands.
    if (options.dataDir.empty()) options.dataDir = DefaultDataDir();
    if (options.dbUrl.empty()) options.dbUrl = "sqlite:" + options.dataDir + "/rewards.sqlite3";
    return options;
}

} // namespace rewardserver
