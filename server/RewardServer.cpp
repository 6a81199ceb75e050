// Routes of the reward server over cpp-httplib; unknown paths get 404.
#include "RewardServer.h"

#include <httplib.h>

namespace rewardserver {

RewardServer::RewardServer(RewardService& pService, int pThreads)
    : mService(pService), mHttp(std::make_unique<httplib::Server>()) {
    mHttp->new_task_queue = [pThreads] { return new httplib::ThreadPool(static_cast<size_t>(pThreads)); };
    // Bodies a little over the cap still reach the service, which answers them with an error status.
    mHttp->set_payload_max_length(2 * mService.MaxBodyBytes());
    mHttp->set_tcp_nodelay(true); // headers and body go out in separate writes: no Nagle delay between them
    mHttp->set_keep_alive_timeout(2);
    mHttp->set_read_timeout(10);
    mHttp->set_write_timeout(10);
    // The body is read only for routed handlers (not in the pre-routing hook), hence one pattern for all operations.
    mHttp->Post(R"(/orvik/([A-Za-z]+))", [this](const httplib::Request& pRequest, httplib::Response& pResponse) {
        int operation = RewardService::OperationIndex(pRequest.matches[1].str());
        if (operation < 0) {
            pResponse.status = 404;
            return;
        }
        ServiceReply reply = mService.Handle(static_cast<size_t>(operation), pRequest.body);
        pResponse.status = reply.httpStatus;
        if (!reply.body.empty()) pResponse.set_content(reply.body, "text/plain");
    });
    mHttp->Get("/health", [](const httplib::Request&, httplib::Response& pResponse) {
        pResponse.set_content("ok\n", "text/plain");
    });
    mHttp->Get("/metrics", [this](const httplib::Request&, httplib::Response& pResponse) {
        pResponse.set_content(mService.GetMetrics().PrometheusText(), "text/plain; version=0.0.4");
    });
}

RewardServer::~RewardServer() = default;

int RewardServer::Bind(const std::string& pHost, int pPort) {
    if (pPort == 0) return mHttp->bind_to_any_port(pHost);
    return mHttp->bind_to_port(pHost, pPort) ? pPort : -1;
}

bool RewardServer::Run() { return mHttp->listen_after_bind(); }

void RewardServer::Stop() { mHttp->stop(); }

} // namespace rewardserver
