// Class-wide settings of the SDK layer: its debug log switch and the review prompt's level numbers.
#pragma once

struct StaticOtherConfig {
    // Debug and warning lines of the SDK layer; the SDK facade's SetLogEnable overwrites it.
    inline static bool IsDebugLog = true;
    // Level number at which the review check asks for a review during the first login.
    inline static int FirstLoginPopLevel = 4;
    // The same for later logins.
    inline static int OtherLoginPopLevel = 4;
};
