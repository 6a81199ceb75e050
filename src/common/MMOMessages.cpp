// Request identity, JSON writing and strict reading of the reward protocol's messages.
#include <mutex>

#include "common/MMORequests.h"
#include "common/MMOResponds.h"

namespace MMO {

namespace {
// The mutex guards both texts as a pair, so a request cannot combine the uid of one SetIdentity
// call with the gameID of another.
struct Identity {
    std::mutex mutex;
    std::string uid;
    std::string gameID;
};
Identity& RequestIdentity() {
    static Identity identity;
    return identity;
}
} // namespace

nlohmann::json ParseMessageObject(std::string_view pText) {
    // Checked first, so an oversized text is never parsed.
    if (pText.size() > MAX_MESSAGE_BYTES) throw MMOMessageError("message too large");
    // Parsed without exceptions: a parse error's text would quote the message.
    nlohmann::json object = nlohmann::json::parse(pText.begin(), pText.end(), nullptr, false);
    if (object.is_discarded()) throw MMOMessageError("not valid JSON");
    if (!object.is_object()) throw MMOMessageError("not a JSON object");
    return object;
}

void MMORequestBase::SetIdentity(std::string pUid, std::string pGameID) {
    Identity& identity = RequestIdentity();
    std::lock_guard lock(identity.mutex);
    identity.uid = std::move(pUid);
    identity.gameID = std::move(pGameID);
}

// Copies the identity at construction: a later SetIdentity does not alter existing requests, and
// before the first call both texts are empty.
MMORequestBase::MMORequestBase() {
    Identity& identity = RequestIdentity();
    std::lock_guard lock(identity.mutex);
    uid = identity.uid;
    gameID = identity.gameID;
}

std::string MMORequestBase::RequestJson() const {
    nlohmann::json object = nlohmann::json::object();
    object["uid"] = uid;
    object["gameID"] = gameID;
    WriteOwnFields(object);
    return object.dump();
}

void MMORequestBase::ReadJson(std::string_view pText) { ReadObject(ParseMessageObject(pText)); }

void MMORequestBase::ReadObject(const nlohmann::json& pObject) {
    // Read into locals first, so a bad field throws while the request is still unchanged.
    std::string newUid, newGameID;
    try {
        common::JsonFieldReader reader(pObject);
        reader("uid", newUid);
        reader("gameID", newGameID);
    } catch (const common::JsonFieldError& e) { throw MMOMessageError("field " + e.field + " " + e.what()); }
    // Must precede the two assignments: MMORequest replaces the whole object here, carrying over
    // the old uid and gameID, and may throw before it changes anything.
    ReadOwnFields(pObject);
    uid = std::move(newUid);
    gameID = std::move(newGameID);
}

} // namespace MMO
