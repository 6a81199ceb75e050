// Throughput and p99 latency of the reward server under a bounded keep-alive load from this process, the server
// pinned to 2 cores; the library's hello-world server in the same run is the ceiling.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>
#include <vector>

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <httplib.h>

#include "common/MMOEncrypt.h"
#include "common/MMORequests.h"

namespace {

constexpr int kConnections = 8;
constexpr auto kDuration = std::chrono::seconds(2);
constexpr int kPlayers = 1024;
constexpr const char* kGame = "com.example.quenbrollet";

// A child process on cores 0 and 1, found by the port it writes.
class PinnedServer {
public:
    // Swaps the PORT_FILE and DATA_DIR arguments for real paths, which are known only once mkdtemp
    // has made the folder, then forks and waits for the port. pArgs[0] must be the path of the
    // binary, as execv does not search PATH.
    explicit PinnedServer(std::vector<std::string> pArgs) {
        char pattern[] = "/tmp/qb-server-bench-XXXXXX";
        mDir = mkdtemp(pattern);
        std::string portFile = mDir + "/port";
        for (std::string& arg : pArgs)
            if (arg == "PORT_FILE")
                arg = portFile;
            else if (arg == "DATA_DIR")
                arg = mDir;
        mPid = fork();
        if (mPid == 0) {
            // The mask is set between fork and exec: it survives execv and passes to the threads
            // the server starts, while the parent keeps its own. It also replaces the mask
            // inherited from a parent that an earlier RunLoad has moved to other cores.
            cpu_set_t cores;
            CPU_ZERO(&cores);
            CPU_SET(0, &cores);
            CPU_SET(1, &cores);
            sched_setaffinity(0, sizeof cores, &cores);
            std::freopen((mDir + "/server.log").c_str(), "a", stderr);
            std::vector<char*> argv;
            for (std::string& arg : pArgs)
                argv.push_back(arg.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            // Reached only if execv fails; _exit ends the child without running the exit handlers
            // or flushing the stdio buffers copied from the parent.
            _exit(127);
        }
        // Polls up to 2000 times 5 ms, about 10 s. A missing or still empty file leaves mPort at
        // 0, and so does a server that never comes up.
        for (int i = 0; i < 2000 && mPort == 0; ++i) {
            std::ifstream in(portFile);
            in >> mPort;
            if (mPort == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    ~PinnedServer() {
        kill(mPid, SIGTERM);
        // Waiting before remove_all keeps the server from writing into the folder while it is
        // being deleted, and leaves no zombie.
        waitpid(mPid, nullptr, 0);
        std::filesystem::remove_all(mDir);
    }
    int Port() const { return mPort; }

private:
    std::string mDir;
    pid_t mPid = -1;
    int mPort = 0;
};

void PinLoadToOtherCores() {
    cpu_set_t cores;
    CPU_ZERO(&cores);
    unsigned count = std::thread::hardware_concurrency();
    // With 8 cores the load gets cores 2 to 7. The max with 3 keeps core 2 in the mask on smaller
    // machines, so the mask is never empty.
    for (unsigned c = 2; c < std::max(count, 3u); ++c)
        CPU_SET(c, &cores);
    sched_setaffinity(0, sizeof cores, &cores);
}

// kConnections keep-alive clients, each sending its next body as soon as the last reply is in.
void RunLoad(benchmark::State& pState, int pPort, const std::string& pPath, const std::vector<std::string>& pBodies) {
    // Pid 0 means the calling thread, so this must come before the clients are started: they
    // inherit its mask.
    PinLoadToOtherCores();
    // One list per client, sized up front, so the threads record without a lock; the failure count
    // is shared and therefore atomic.
    std::vector<std::vector<double>> latencies(kConnections);
    std::atomic<int> failures = 0;
    auto deadline = std::chrono::steady_clock::now() + kDuration;
    std::vector<std::thread> clients;
    for (int c = 0; c < kConnections; ++c) {
        clients.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", pPort);
            client.set_keep_alive(true);
            client.set_tcp_nodelay(true);
            // Client c starts at body c and steps by kConnections, so client 0 sends 0, 8, 16 and
            // client 1 sends 1, 9, 17. As 1024 is a multiple of 8, this holds after wrapping too,
            // and no two clients post for the same player. A list of one body gives index 0 each
            // time.
            size_t next = static_cast<size_t>(c);
            while (std::chrono::steady_clock::now() < deadline) {
                auto start = std::chrono::steady_clock::now();
                auto reply = client.Post(pPath.c_str(), pBodies[next % pBodies.size()], "application/json");
                latencies[c].push_back(
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
                // A failed request keeps its latency sample and counts in requests_per_s, so the
                // figures have to be read together with this counter.
                if (!reply || reply->status != 200) ++failures;
                next += kConnections;
            }
        });
    }
    for (std::thread& client : clients)
        client.join();
    std::vector<double> all;
    for (auto& list : latencies)
        all.insert(all.end(), list.begin(), list.end());
    std::sort(all.begin(), all.end());
    double seconds = std::chrono::duration<double>(kDuration).count();
    pState.counters["requests_per_s"] = static_cast<double>(all.size()) / seconds;
    pState.counters["p50_ms"] = all.empty() ? 0 : all[all.size() / 2];
    // For 20000 samples this is index 19800 of the sorted list. The integer division rounds down,
    // which keeps the index below the size for any non-empty list.
    pState.counters["p99_ms"] = all.empty() ? 0 : all[all.size() * 99 / 100];
    pState.counters["failures"] = failures.load();
}

// Builds and encrypts one body per player ahead of the load, so that this work stays out of the
// measured time. The uid depends on the player number alone, so lists made for different request
// types address the same players.
template <class Request> std::vector<std::string> Bodies(const std::function<Request(int)>& pMake) {
    std::vector<std::string> bodies;
    for (int p = 0; p < kPlayers; ++p) {
        Request request = pMake(p);
        request.uid = "bench-device-" + std::to_string(p) + "_" + kGame;
        request.gameID = kGame;
        bodies.push_back(MMO::MMOEncrypt::AESEncrypt(request.RequestJson()));
    }
    return bodies;
}

// Port 0 lets the system choose a free port, which comes back through the port file. PinnedServer
// replaces the two upper-case words by paths.
std::vector<std::string> ServerArgs() {
    return {QB_SERVER_BINARY, "--listen", "127.0.0.1:0", "--port-file", "PORT_FILE", "--data-dir", "DATA_DIR"};
}

void BM_HelloWorldCeiling(benchmark::State& pState) {
    PinnedServer server({QB_HELLO_BINARY, "PORT_FILE", "16"});
    for (auto _ : pState)
        RunLoad(pState, server.Port(), "/hello", {"x"});
}

void BM_Login(benchmark::State& pState) {
    PinnedServer server(ServerArgs());
    auto bodies = Bodies<MMO::MMORequestLogin>([](int) { return MMO::MMORequestLogin(); });
    for (auto _ : pState)
        RunLoad(pState, server.Port(), "/orvik/Login", bodies);
}

void BM_SetData(benchmark::State& pState) {
    PinnedServer server(ServerArgs());
    httplib::Client setup("127.0.0.1", server.Port());
    // Logs in all 1024 players before the timed loop, with the same uids the SetData bodies carry.
    for (const std::string& body : Bodies<MMO::MMORequestLogin>([](int) { return MMO::MMORequestLogin(); }))
        setup.Post("/orvik/Login", body, "application/json");
    // A save file of about 2 KB, as the game writes it, in its DES hex form.
    std::string save = MMO::MMOEncrypt::MD5Encrypt(std::string(2000, 's'));
    auto bodies = Bodies<MMO::MMORequestSetUserData>([&](int) { return MMO::MMORequestSetUserData(save, 7); });
    for (auto _ : pState)
        RunLoad(pState, server.Port(), "/orvik/SetData", bodies);
}

} // namespace

// One iteration is already a whole two-second load, so the library must not repeat it to find a
// count. Real time is used because the work happens in other threads and in the server process.
BENCHMARK(BM_HelloWorldCeiling)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Login)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SetData)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
