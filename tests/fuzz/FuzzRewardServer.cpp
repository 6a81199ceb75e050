// Fuzzes the reward server's request handling over a fresh in-memory SQLite store per input (no sockets).
// An input is a sequence of requests, one a line: a selector byte, then the request. Selectors '0'..'7' pick the
// operation and have the JSON encrypted as the client does; any other byte sends the rest as the body itself.
// Every request must get an envelope: HTTP 200 and an encrypted JSON object with a status.
#include <string>

#include "FuzzTarget.h"
#include "RewardService.h"
#include "ServerStatus.h"
#include "SqliteStore.h"
#include "common/MMOEncrypt.h"
#include "common/MMOMessage.h"

using MMO::MMOEncrypt;

namespace {
std::string Body(unsigned char pSelector, std::string_view pRequest) {
    bool encrypt = pSelector >= '0' && pSelector <= '7' && !pRequest.empty();
    return encrypt ? MMOEncrypt::AESEncrypt(pRequest) : std::string(pRequest);
}

int ReplyStatus(const rewardserver::ServiceReply& pReply) {
    if (pReply.httpStatus != 200) FuzzFinding("a request got an HTTP error instead of an envelope");
    try {
        nlohmann::json envelope = MMO::ParseMessageObject(MMOEncrypt::AESDecrypt(pReply.body));
        if (!envelope.contains("status") || !envelope["status"].is_number_integer() || !envelope.contains("data"))
            FuzzFinding("a reply envelope lacks its status or data");
        return envelope["status"].get<int>();
    } catch (const std::exception&) { FuzzFinding("a reply does not decrypt to a JSON object"); }
}
} // namespace

FuzzVerdict FuzzRewardServer(const uint8_t* pData, size_t pSize) {
    rewardserver::SqliteStore store(":memory:");
    rewardserver::ServiceSettings settings;
    settings.ratePerSecond = 0;
    rewardserver::RewardService service(store, rewardserver::UidHasher("fuzz-secret"), settings);
    const size_t operations = rewardserver::RewardService::Operations().size();
    std::string_view input = AsText(pData, pSize);
    bool accepted = false;
    while (!input.empty()) {
        size_t end = input.find('\n');
        std::string_view line = input.substr(0, end);
        input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
        if (line.empty()) continue;
        auto selector = static_cast<unsigned char>(line.front());
        rewardserver::ServiceReply reply = service.Handle(selector % operations, Body(selector, line.substr(1)));
        accepted = ReplyStatus(reply) == rewardserver::STATUS_DONE || accepted;
    }
    return accepted ? FuzzVerdict::Accepted : FuzzVerdict::Rejected;
}
