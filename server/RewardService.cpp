// Each operation's rule over the store. Logs name the operation and the problem, never a uid or a body.
#include "RewardService.h"

#include <algorithm>
#include <cctype>
#include <chrono>

#include "ServerLog.h"
#include "ServerStatus.h"
#include "common/MMORequests.h"
#include "common/MMOResponds.h"

namespace rewardserver {

using namespace MMO;

namespace {
// Turns an encrypted request body into an encrypted reply. Handle checks the size, decrypts and
// passes the JSON to Dispatch, which parses it, checks the uid, applies the rate limit by hash and
// calls the store. The resulting Outcome goes back to Handle, where Seal wraps and encrypts it and
// the metrics are recorded. Refusals travel as a status inside a normal HTTP 200 reply, while
// exceptions that reach Handle's outer catches become a bare 500.
constexpr size_t kMaxUidBytes = 256;
constexpr std::string_view kInviteAlphabet = "ABCDEFGHJKMNPQRSTUVWXYZ23456789"; // no 0/O, 1/I/L

// These values are positions in Operations(), because Dispatch casts the index straight to this
// type. A new operation needs its name and its value at the same place in both lists, and a case
// in Dispatch.
enum OperationId {
    OP_LOGIN,
    OP_INVITE_SUCCESS,
    OP_QUEUE_INDEX,
    OP_SET_INVITE,
    OP_SET_LEVEL,
    OP_SET_ROBLOX,
    OP_SET_DATA,
    OP_REMOVE_USER
};

// Trims white space at both ends and upper-cases the rest, so " ab2c " becomes "AB2C". White space
// inside the code stays, and a blank code becomes empty.
std::string NormaliseCode(std::string pCode) {
    auto notSpace = [](unsigned char c) { return !std::isspace(c); };
    pCode.erase(pCode.begin(), std::find_if(pCode.begin(), pCode.end(), notSpace));
    // base() of the reverse iterator points just past the last non-space character, so only the
    // trailing part is erased.
    pCode.erase(std::find_if(pCode.rbegin(), pCode.rend(), notSpace).base(), pCode.end());
    for (char& c : pCode)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return pCode;
}

// A level as decimal text: digits only, within int range.
bool ParseLevel(const std::string& pText, int& pLevel) {
    // Nine digits give at most 999999999, which fits a 32-bit int, so stoi below cannot overflow.
    // Leading zeros pass, so "007" gives 7.
    if (pText.empty() || pText.size() > 9) return false;
    if (!std::all_of(pText.begin(), pText.end(), [](unsigned char c) { return std::isdigit(c); })) return false;
    pLevel = std::stoi(pText);
    return true;
}

int StatusOf(StoreResult pResult) {
    switch (pResult) {
    case StoreResult::Done:
        return STATUS_DONE;
    case StoreResult::UnknownPlayer:
        return STATUS_UNKNOWN_PLAYER;
    case StoreResult::UnknownCode:
        return STATUS_UNKNOWN_CODE;
    case StoreResult::OwnCode:
        return STATUS_OWN_CODE;
    case StoreResult::AlreadyInvited:
        return STATUS_ALREADY_INVITED;
    case StoreResult::NotPermitted:
        return STATUS_NOT_PERMITTED;
    case StoreResult::StaleVersion:
        return STATUS_STALE_VERSION;
    }
    return STATUS_MALFORMED;
}

const char* MessageOf(int pStatus) {
    switch (pStatus) {
    case STATUS_DONE:
        return "";
    case STATUS_MALFORMED:
        return "malformed request";
    case STATUS_UNKNOWN_CODE:
        return "unknown invite code";
    case STATUS_OWN_CODE:
        return "own invite code";
    case STATUS_ALREADY_INVITED:
        return "already invited";
    case STATUS_NOT_PERMITTED:
        return "not permitted";
    case STATUS_RATE_LIMITED:
        return "too many requests";
    case STATUS_UNKNOWN_PLAYER:
        return "unknown player";
    case STATUS_STALE_VERSION:
        return "older than the stored data";
    case STATUS_TOO_LARGE:
        return "request too large";
    }
    return "error";
}

char RandomAlphabetChar() {
    // Rejection sampling keeps every character equally likely.
    const unsigned limit = 256 - 256 % kInviteAlphabet.size();
    while (true) {
        auto byte = static_cast<unsigned char>(RandomBytes(1)[0]);
        // With 31 characters the limit is 248, so each one is reached by exactly eight byte
        // values. Bytes 248 to 255 are drawn again; taking them too would favour the first eight
        // characters.
        if (byte < limit) return kInviteAlphabet[byte % kInviteAlphabet.size()];
    }
}
} // namespace

struct RewardService::Outcome {
    int status = STATUS_DONE;
    std::string detail;                  // for the log and error_msg; names fields, never values
    // An empty string and not a null value, so operations without a payload answer with "" as
    // their data.
    nlohmann::json data = std::string(); // the payload of a successful reply
};

// mLimiter is built from mSettings, not from the moved parameter, which works because mSettings is
// declared before it. The metrics get the same operation list, so one index serves both Dispatch
// and Metrics::Record.
RewardService::RewardService(RewardStore& pStore, UidHasher pHasher, ServiceSettings pSettings)
    : mStore(pStore), mHasher(std::move(pHasher)), mSettings(std::move(pSettings)),
      mLimiter(mSettings.ratePerSecond, mSettings.rateBurst), mMetrics(Operations()) {}

// The order must match OperationId, since callers pass positions in this list around instead of
// names.
const std::vector<std::string>& RewardService::Operations() {
    static const std::vector<std::string> names = {MMORequestLogin::kApiName,       MMORequestInviteProgress::kApiName,
                                                   MMORequestQueryRank::kApiName,   MMORequestSetInvite::kApiName,
                                                   MMORequestSetLevel::kApiName,    MMORequestSetRobloxID::kApiName,
                                                   MMORequestSetUserData::kApiName, MMORequestDeleteUser::kApiName};
    return names;
}

// The match is exact, including case. The HTTP layer turns -1 into a 404 before it calls Handle.
int RewardService::OperationIndex(std::string_view pName) {
    const auto& names = Operations();
    auto it = std::find(names.begin(), names.end(), pName);
    return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

// Integer division sets the length: attempts 0 to 4 give 6 characters, 5 to 9 give 7, and 10 or
// more stay at 8. Uniqueness is not checked here; the store asks again with a higher attempt.
std::string RewardService::NewInviteCode(int pAttempt) {
    size_t length = 6 + static_cast<size_t>(std::min(2, pAttempt / 5));
    std::string code;
    for (size_t i = 0; i < length; ++i)
        code.push_back(RandomAlphabetChar());
    return code;
}

// Eight random bytes become 16 lower-case hex digits, high half first, so the byte 0xA7 gives
// "a7".
std::string RewardService::NewOrvikId() {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string bytes = RandomBytes(8), id;
    for (unsigned char b : bytes) {
        id.push_back(kHex[b >> 4]);
        id.push_back(kHex[b & 0xF]);
    }
    return id;
}

// The message is quoted and escaped by the JSON library, but pDataJson is inserted as it stands
// and must already be valid JSON, such as "\"\"" for no data.
std::string RewardService::Seal(int pStatus, const std::string& pMessage, const std::string& pDataJson) const {
    std::string envelope = "{\"status\":" + std::to_string(pStatus) +
                           ",\"error_msg\":" + nlohmann::json(pMessage).dump() + ",\"data\":" + pDataJson + "}";
    return MMOEncrypt::AESEncrypt(envelope, mSettings.keys);
}

// pOperation must come from OperationIndex: an index out of range throws from at() before the try
// block and reaches the caller.
ServiceReply RewardService::Handle(size_t pOperation, std::string_view pBody) {
    auto started = std::chrono::steady_clock::now();
    const std::string& name = Operations().at(pOperation);
    Outcome outcome;
    ServiceReply reply;
    try {
        // The size is checked before decryption, so an oversized body costs no decryption work.
        if (pBody.size() > mSettings.maxBodyBytes) {
            outcome.status = STATUS_TOO_LARGE;
        } else {
            std::string json;
            try {
                json = MMOEncrypt::AESDecrypt(pBody, mSettings.keys);
            } catch (const MMOEncryptError&) {
                outcome.status = STATUS_MALFORMED;
                outcome.detail = "the body does not decrypt";
            }
            // After a failed decryption the status is no longer STATUS_DONE, so Dispatch is
            // skipped and the malformed answer is kept.
            if (outcome.status == STATUS_DONE) outcome = Dispatch(pOperation, json);
        }
        // Only unreadable or oversized requests are logged; refusals such as an unknown code or
        // the rate limit are ordinary answers.
        if (outcome.status == STATUS_MALFORMED || outcome.status == STATUS_TOO_LARGE)
            ServerLog::Warning(name + ": " + MessageOf(outcome.status) +
                               (outcome.detail.empty() ? "" : " (" + outcome.detail + ")"));
        std::string message = MessageOf(outcome.status);
        if (!outcome.detail.empty()) message += ": " + outcome.detail;
        // A failed request always carries empty data, even when Dispatch has filled in a payload,
        // as it does for a refused invite list.
        reply.body = Seal(outcome.status, outcome.status == STATUS_DONE ? std::string() : message,
                          outcome.status == STATUS_DONE ? outcome.data.dump() : std::string("\"\""));
    } catch (const StoreError& e) {
        ServerLog::Error(name + ": storage failure: " + e.what());
        reply = {500, {}};
        // Metrics::Record counts only status 1 as done, so 0 puts this request among the errors.
        outcome.status = 0;
    } catch (const std::exception& e) {
        ServerLog::Error(name + ": internal error: " + e.what());
        reply = {500, {}};
        outcome.status = 0;
    }
    // Placed after the catch blocks so that failed requests are timed and counted too.
    mMetrics.Record(pOperation, outcome.status,
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    return reply;
}

// Each case reads its request, then asks for admission. When either helper returns false it has
// already set the outcome, and the case just breaks. StoreError is not caught here but passes on
// to Handle.
RewardService::Outcome RewardService::Dispatch(size_t pOperation, const std::string& pJson) {
    Outcome outcome;
    nlohmann::json object;
    auto readRequest = [&](MMORequestBase& pRequest) -> bool {
        try {
            if (object.is_null()) object = ParseMessageObject(pJson);
            pRequest.ReadObject(object);
        } catch (const MMOMessageError& e) {
            outcome = {STATUS_MALFORMED, e.what()};
            return false;
        }
        // The limit is 256 bytes for both fields, checked before either is hashed. Only the uid
        // has to be non-empty.
        if (pRequest.uid.empty() || pRequest.uid.size() > kMaxUidBytes || pRequest.gameID.size() > kMaxUidBytes) {
            outcome = {STATUS_MALFORMED, "field uid or gameID is empty or too long"};
            return false;
        }
        return true;
    };
    // The limiter is keyed by the hash, so all operations of one player in one game draw on the
    // same bucket. It must follow readRequest, which fills and checks the fields hashed here.
    auto admit = [&](const MMORequestBase& pRequest, std::string& pHash) -> bool {
        pHash = mHasher.Hash(pRequest.gameID, pRequest.uid);
        if (mLimiter.Allow(pHash)) return true;
        outcome = {STATUS_RATE_LIMITED, {}};
        return false;
    };
    auto finish = [&](StoreResult pResult) { outcome.status = StatusOf(pResult); };
    std::string hash;

    switch (static_cast<OperationId>(pOperation)) {
    case OP_LOGIN: {
        MMORequestLogin request;
        if (!readRequest(request) || !admit(request, hash)) break;
        // Login has no StoreResult: it returns a record or throws, so the status stays at
        // STATUS_DONE. The two functions are used when the store has to create the player.
        PlayerRecord record = mStore.Login(hash, {&RewardService::NewOrvikId, &RewardService::NewInviteCode});
        MMORespondLogin login;
        login.index_id = std::to_string(record.id);
        login.user_id = record.orvik_id;
        login.invite_code = record.invite_code;
        login.who_invite = record.who_invite;
        login.data = record.data;
        login.level = record.level;
        login.roblox_id = record.roblox_id;
        login.orvik_id = record.orvik_id;
        login.version = record.version;
        outcome.data = login;
        break;
    }
    case OP_INVITE_SUCCESS: {
        MMORequestInviteProgress request;
        if (!readRequest(request) || !admit(request, hash)) break;
        std::vector<InvitedPlayer> invited;
        finish(mStore.InvitedBy(hash, NormaliseCode(request.code), invited));
        MMORespondInviteProgress progress;
        // The first field of each entry is left empty; the client gets only the orvik_id and the
        // level of those invited.
        for (const InvitedPlayer& player : invited)
            progress.allUser.push_back({{}, player.orvik_id, player.level});
        outcome.data = progress;
        break;
    }
    case OP_QUEUE_INDEX: {
        MMORequestQueryRank request;
        if (!readRequest(request) || !admit(request, hash)) break;
        MMORespondQueryRank rank;
        finish(mStore.QueueRank(hash, rank.rank));
        outcome.data = rank;
        break;
    }
    case OP_SET_INVITE: {
        MMORequestSetInvite request;
        if (!readRequest(request) || !admit(request, hash)) break;
        std::string code = NormaliseCode(request.code);
        // A code that was blank before trimming is answered as unknown without asking the store.
        if (code.empty()) {
            outcome.status = STATUS_UNKNOWN_CODE;
            break;
        }
        finish(mStore.AcceptInvite(hash, code));
        break;
    }
    case OP_SET_LEVEL: {
        MMORequestSetLevel request;
        if (!readRequest(request) || !admit(request, hash)) break;
        int level = 0;
        // Levels arrive as text, so they are checked here; the store sees only numbers from 0 to
        // 999999999.
        if (!ParseLevel(request.level, level)) {
            outcome = {STATUS_MALFORMED, "field level must be a decimal level number"};
            break;
        }
        finish(mStore.SetLevel(hash, level));
        break;
    }
    case OP_SET_ROBLOX: {
        MMORequestSetRobloxID request;
        if (!readRequest(request) || !admit(request, hash)) break;
        finish(mStore.SetRoblox(hash, request.robloxId));
        break;
    }
    case OP_SET_DATA: {
        MMORequestSetUserData request;
        if (!readRequest(request) || !admit(request, hash)) break;
        // Stored versions start at 0, so a negative one is reported as malformed and not as stale.
        if (request.version < 0) {
            outcome = {STATUS_MALFORMED, "field version must not be negative"};
            break;
        }
        finish(mStore.SetData(hash, request.data, request.version));
        break;
    }
    case OP_REMOVE_USER: {
        MMORequestDeleteUser request;
        if (!readRequest(request) || !admit(request, hash)) break;
        finish(mStore.RemovePlayer(hash, request.orvik_id));
        break;
    }
    }
    return outcome;
}

} // namespace rewardserver
