// Command line of quenbrollet-server: serving, and the operator's queue command.
#pragma once

#include <optional>
#include <string>

#include "RewardService.h"

namespace rewardserver {

struct ServerOptions {
    enum class Command { Serve, ServeQueue, Help };
    Command command = Command::Serve;
    std::string host = "127.0.0.1";
    int port = 5588;
    std::string dataDir;  // default: $XDG_DATA_HOME/quenbrollet-server (or ~/.local/share/...)
    std::string dbUrl;    // default: sqlite:<dataDir>/rewards.sqlite3
    std::string keysFile; // empty: the built-in keys
    std::string portFile; // written with the bound port once listening
    int threads = 16;     // connections served at once (each keep-alive connection holds one)
    int serveCount = 0;   // serve-queue --count
    ServiceSettings service;
};

// Parses argv; on a usage error returns nullopt and sets pError.
std::optional<ServerOptions> ParseServerOptions(int argc, char** argv, std::string& pError);
// The usage text.
const char* ServerUsage();
// The default data directory from the environment.
std::string DefaultDataDir();
// The SQLite file path of a "sqlite:PATH" URL; throws std::runtime_error for other schemes.
std::string SqlitePathOf(const std::string& pUrl);

} // namespace rewardserver
