// Fuzzes the client's reading of the reward server's replies: the envelope with each payload type.
// An envelope that reads must read back the same from its own JSON form.
#include <string>

#include "FuzzTarget.h"
#include "common/MMOResponds.h"

namespace {
template <class U> bool Reads(std::string_view pText) {
    MMO::APIRespond<U> reply;
    try {
        reply = MMO::APIRespond<U>::Parse(pText);
    } catch (const MMO::MMOMessageError&) { return false; }
    std::string json = reply.ToJson();
    try {
        if (MMO::APIRespond<U>::Parse(json).ToJson() != json) FuzzFinding("reply envelope changed by a round trip");
    } catch (const MMO::MMOMessageError&) { FuzzFinding("reply envelope's own JSON does not read"); }
    return true;
}
} // namespace

FuzzVerdict FuzzReplyEnvelope(const uint8_t* pData, size_t pSize) {
    std::string_view text = AsText(pData, pSize);
    bool accepted = Reads<MMO::MMORespondLogin>(text);
    accepted = Reads<MMO::MMORespondInviteProgress>(text) || accepted;
    accepted = Reads<MMO::MMORespondQueryRank>(text) || accepted;
    accepted = Reads<std::string>(text) || accepted;
    return accepted ? FuzzVerdict::Accepted : FuzzVerdict::Rejected;
}
