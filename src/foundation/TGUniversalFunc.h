// Class-wide callback slots for advertisement and user-source events; nothing sets or raises them.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"

// Holds one static std::function slot per event, grouped by banner, interstitial, native,
// rewarded, splash and native banner, plus one for the user source. The slots belong to the class,
// not to a component instance, so all code shares them and they outlast any one object. Each
// starts empty, and calling an empty std::function throws std::bad_function_call, so test a slot
// before raising it. Assigning a slot replaces its previous callback; there is no list of
// subscribers.
class TGUniversalFunc : public engine::Component {
    QB_COMPONENT(TGUniversalFunc, "TGUniversalFunc")
public:
    using Event = std::function<void()>;
    using FailEvent = std::function<void(int, std::string)>;

    inline static Event onSetBannerListener_onLoaded;
    // Load failures carry an int and a string, unlike the other banner events, which take no
    // arguments.
    inline static FailEvent onSetBannerListener_onLoadFail;
    inline static Event onSetBannerListener_onShow;
    inline static Event onSetBannerListener_onClicked;
    inline static Event onSetBannerListener_onClosed;

    inline static Event onSetInterstitialListener_onLoaded;
    inline static FailEvent onSetInterstitialListener_onLoadFail;
    inline static Event onSetInterstitialListener_onShow;
    // Only the interstitial and rewarded groups have a slot for a failed show.
    inline static FailEvent onSetInterstitialListener_onShowFail;
    inline static Event onSetInterstitialListener_onClicked;
    inline static Event onSetInterstitialListener_onClosed;

    inline static Event onSetNativeListener_onLoaded;
    inline static FailEvent onSetNativeListener_onLoadFail;
    inline static Event onSetNativeListener_onShow;
    inline static Event onSetNativeListener_onClicked;
    inline static Event onSetNativeListener_onClosed;

    inline static Event onSetRewardedListener_onLoaded;
    inline static FailEvent onSetRewardedListener_onLoadFail;
    inline static Event onSetRewardedListener_onShow;
    inline static FailEvent onSetRewardedListener_onShowFail;
    inline static Event onSetRewardedListener_onClicked;
    // The only advertisement slot that takes a bool, so it cannot use the Event alias.
    inline static std::function<void(bool)> onSetRewardedListener_onReward;
    inline static Event onSetRewardedListener_onClosed;

    // The only group without a clicked slot.
    inline static Event onSetSplashListener_onLoaded;
    inline static FailEvent onSetSplashListener_onLoadFail;
    inline static Event onSetSplashListener_onShow;
    inline static Event onSetSplashListener_onClosed;

    inline static Event onSetNativeBannerListener_onLoaded;
    inline static FailEvent onSetNativeBannerListener_onLoadFail;
    inline static Event onSetNativeBannerListener_onShow;
    inline static Event onSetNativeBannerListener_onClicked;
    inline static Event onSetNativeBannerListener_onClosed;

    // Organic flag and user source.
    inline static std::function<void(bool, std::string)> onSetUserSourceListener_onSuccess;
};
