// The HTTP face of the reward service: POST /orvik/<operation>, GET /health and GET /metrics.
#pragma once

#include <memory>
#include <string>

#include "RewardService.h"

namespace httplib {
class Server;
}

namespace rewardserver {

class RewardServer {
public:
    RewardServer(RewardService& pService, int pThreads);
    ~RewardServer();

    // Binds pHost:pPort (port 0: any free port) and returns the bound port, or -1.
    int Bind(const std::string& pHost, int pPort);
    // Serves until Stop; requests in flight finish first.
    bool Run();
    // Safe from any thread.
    void Stop();

private:
    RewardService& mService;
    std::unique_ptr<httplib::Server> mHttp;
};

} // namespace rewardserver
