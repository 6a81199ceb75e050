// The reply envelope's status codes of the reward server; HTTP stays 200 for all of them.
#pragma once

namespace rewardserver {

enum ServerStatus : int {
    STATUS_DONE = 1,
    STATUS_MALFORMED = 2,       // undecryptable body, not JSON, a field missing or of the wrong type
    STATUS_UNKNOWN_CODE = 3,    // no player has this invite code
    STATUS_OWN_CODE = 4,        // a player entered their own invite code
    STATUS_ALREADY_INVITED = 5, // the player has accepted another code before
    STATUS_NOT_PERMITTED = 6,   // the code or server id is not the caller's own
    STATUS_RATE_LIMITED = 7,    // too many requests for this uid; retry later
    STATUS_UNKNOWN_PLAYER = 8,  // the uid has not logged in (or removed its account)
    STATUS_STALE_VERSION = 9,   // save data older than the stored copy
    STATUS_TOO_LARGE = 10,      // the request body is over the size cap
};

} // namespace rewardserver
