// Names the SDK layer uses by itself: its own analytics event and the prefix of its settings keys.
#pragma once

// Prefix of the SDK layer's keys in the key/value settings store.
inline constexpr const char* ORVIK_PREFIX = "Orvik_";

// The event logged when a rewarded-ad button is shown, and its key.
struct ORVStringEvent {
    static constexpr const char* Event_Sort_ORVInner_ad_button_show = "ad_button_show";
    static constexpr const char* Event_Type_ORVInner_ad_position = "ad_position";
};
