// quenbrollet-server: the reward server, and its operator command serve-queue.
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

#include <pthread.h>
#include <sys/stat.h>

#include "RewardServer.h"
#include "ServerLog.h"
#include "ServerOptions.h"
#include "SqliteStore.h"

using namespace rewardserver;

namespace {

// An existing directory is not an error. The mode is set afterwards because new directories are
// created with wider permissions, cut down only by the umask.
void MakePrivateDir(const std::string& pPath) {
    std::error_code error;
    std::filesystem::create_directories(pPath, error);
    if (error) throw std::runtime_error(pPath + ": cannot create the data directory: " + error.message());
    chmod(pPath.c_str(), 0700);
}

void WritePortFile(const std::string& pPath, int pPort) {
    // Written beside the target and renamed, so a process waiting for the file finds the whole
    // number once the name appears. The inner block closes the stream before the rename.
    std::string temporary = pPath + ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << pPort << "\n";
        if (!out.flush()) throw std::runtime_error(pPath + ": cannot write the port file");
    }
    std::filesystem::rename(temporary, pPath);
}

// Opens the database on its own connection, so it can run while a server has the file open. It
// does not create the data directory; SQLite creates a missing file but not a missing folder.
int ServeQueue(const ServerOptions& pOptions) {
    SqliteStore store(SqlitePathOf(pOptions.dbUrl));
    int served = store.ServeQueue(pOptions.serveCount);
    std::cout << served << " queue entr" << (served == 1 ? "y" : "ies") << " marked served\n";
    return 0;
}

int Serve(const ServerOptions& pOptions) {
    // Termination signals are taken by one thread with sigwait; every other thread inherits the block.
    sigset_t signals;
    // Has to happen before the first thread is started, since a thread copies the mask of its
    // creator.
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // Writing to a connection the client has closed then fails with an error instead of ending the
    // process.
    std::signal(SIGPIPE, SIG_IGN);

    // Comes first because the uid secret, and by default the database, are placed in this
    // directory.
    MakePrivateDir(pOptions.dataDir);
    ServiceSettings settings = pOptions.service;
    if (!pOptions.keysFile.empty()) settings.keys = MMO::LoadCipherKeysFile(pOptions.keysFile);
    UidHasher hasher = UidHasher::FromSecretFile(pOptions.dataDir + "/uid-secret");
    SqliteStore store(SqlitePathOf(pOptions.dbUrl));
    RewardService service(store, std::move(hasher), settings);
    RewardServer server(service, pOptions.threads);
    int port = server.Bind(pOptions.host, pOptions.port);
    if (port <= 0) {
        ServerLog::Error("cannot listen on " + pOptions.host + ":" + std::to_string(pOptions.port));
        return 1;
    }
    if (!pOptions.portFile.empty()) WritePortFile(pOptions.portFile, port);
    ServerLog::Info("listening on " + pOptions.host + ":" + std::to_string(port));

    // sigwait returns in an ordinary thread, so logging and Stop can be called here, which a
    // signal handler could not do. It starts only after Bind succeeded, so the early return above
    // leaves no thread to join.
    std::thread signalWaiter([&] {
        int received = 0;
        sigwait(&signals, &received);
        ServerLog::Info(std::string("stopping on ") + (received == SIGTERM ? "SIGTERM" : "SIGINT"));
        server.Stop();
    });
    bool served = server.Run();
    if (signalWaiter.joinable()) {
        // Run can also end without a signal (listening failed): wake the waiter so it can be joined.
        pthread_kill(signalWaiter.native_handle(), SIGTERM);
        signalWaiter.join();
    }
    ServerLog::Info("stopped");
    return served ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    std::string error;
    auto options = ParseServerOptions(argc, argv, error);
    if (!options) {
        std::cerr << "quenbrollet-server: " << error << "\n" << ServerUsage();
        // Usage errors exit with 64, which tells them apart from failures while running, which
        // exit with 1.
        return 64;
    }
    if (options->command == ServerOptions::Command::Help) {
        std::cout << ServerUsage();
        return 0;
    }
    try {
        return options->command == ServerOptions::Command::ServeQueue ? ServeQueue(*options) : Serve(*options);
    } catch (const std::exception& e) {
        ServerLog::Error(e.what());
        return 1;
    }
}
