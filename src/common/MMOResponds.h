// The reward server's reply envelope APIRespond and its payload types.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/MMOMessage.h"

namespace MMO {

// Empty common base of the payload types, so it adds nothing to a message. Each derived type
// states its own layout in Fields, which hands a visitor pairs of field name and member.
struct MMORespondBase {};

struct MMORespondLogin : MMORespondBase {
    std::string index_id;
    std::string user_id;
    std::string invite_code;
    std::string who_invite;
    std::string data;
    int level = 0;
    std::string roblox_id;
    std::string orvik_id;
    int64_t version = 0;

    const std::string& MyInviteCode() const { return invite_code; }
    const std::string& Data() const { return data; }
    // The player is identified by orvik_id here, not by user_id or roblox_id.
    const std::string& PlayerID() const { return orvik_id; }
    int64_t DataVersion() const { return version; }

    // Self is deduced, so one list serves both directions: a const object gives the visitor
    // read-only members to write out, a mutable one gives it members to fill. The quoted names are
    // the message's keys and must stay the same when a member is renamed.
    template <class Self, class F> static void Fields(Self& pSelf, F& pField) {
        pField("index_id", pSelf.index_id);
        pField("user_id", pSelf.user_id);
        pField("invite_code", pSelf.invite_code);
        pField("who_invite", pSelf.who_invite);
        pField("data", pSelf.data);
        pField("level", pSelf.level);
        pField("roblox_id", pSelf.roblox_id);
        pField("orvik_id", pSelf.orvik_id);
        pField("version", pSelf.version);
    }
};

struct MMORespondInvitedUser : MMORespondBase {
    std::string orvikID;
    int level = 0; // levels cleared; 0: accepted the invitation, not yet playing

    const std::string& PlayerID() const { return orvikID; }
    int Level() const { return level; }

    template <class Self, class F> static void Fields(Self& pSelf, F& pField) {
        // This key is spelled orvikID, unlike orvik_id in the login reply, and the two are not
        // interchangeable.
        pField("orvikID", pSelf.orvikID);
        pField("level", pSelf.level);
    }
};

struct MMORespondInviteProgress : MMORespondBase {
    std::vector<MMORespondInvitedUser> allUser;

    const std::vector<MMORespondInvitedUser>& UserList() const { return allUser; }

    // The visitor receives the whole vector, so it must be able to handle a list of
    // MMORespondInvitedUser.
    template <class Self, class F> static void Fields(Self& pSelf, F& pField) { pField("allUser", pSelf.allUser); }
};

struct MMORespondQueryRank : MMORespondBase {
    int rank = 0;

    int MyRank() const { return rank; }

    template <class Self, class F> static void Fields(Self& pSelf, F& pField) { pField("rank", pSelf.rank); }
};

// The reply envelope: status 1 is success, any other value an error code. Payload U is a reply type or a string.
template <class U> struct APIRespond {
    // Starts at 0, so an envelope nobody has filled in does not count as a success.
    int status = 0;
    std::string error_msg;
    U data{};

    bool Succeeded() const { return status == 1; }

    // Writes the three keys for errors too, where data holds whatever U currently contains. A
    // payload type other than a string needs a nlohmann conversion for the assignment to compile.
    std::string ToJson() const {
        nlohmann::json object = nlohmann::json::object();
        object["status"] = status;
        object["error_msg"] = error_msg;
        object["data"] = data;
        return object.dump();
    }

    // A missing status reads as 0; with status 1 the data must be present and of type U. Throws MMOMessageError.
    static APIRespond Parse(std::string_view pText) {
        nlohmann::json object = ParseMessageObject(pText);
        APIRespond reply;
        if (object.contains("status")) {
            try {
                common::JsonFieldReader reader(object);
                reader("status", reply.status);
            } catch (const common::JsonFieldError& e) {
                // Rethrown as the message error, so a caller has one exception type to catch for a
                // bad status.
                throw MMOMessageError("field status " + std::string(e.what()));
            }
        }
        // The error text is optional: a missing or non-text value leaves it empty and does not
        // fail the parse.
        if (auto it = object.find("error_msg"); it != object.end() && it->is_string()) reply.error_msg = *it;
        // An error reply ends here with default data. With status 5 and no data key, for example,
        // the caller gets status 5 and no exception.
        if (reply.status != 1) return reply;
        auto it = object.find("data");
        if (it == object.end()) throw MMOMessageError("field data is missing");
        // Decided at compile time, so ReadMessageFields is not instantiated for a plain string,
        // which has no Fields.
        if constexpr (std::is_same_v<U, std::string>) {
            if (!it->is_string()) throw MMOMessageError("field data must be a text");
            reply.data = it->template get<std::string>();
        } else {
            reply.data = ReadMessageFields<U>(*it);
        }
        return reply;
    }
};

} // namespace MMO
