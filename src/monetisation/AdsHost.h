// What the ad breaks ask of the game above the SDK layer: the no-ads toast, the remove-ads offer and the
// reward module's count of watched ads. The game flow installs it at boot.
#pragma once

#include <functional>

#include "foundation/Seam.h"

class AdsHost : public Seam<AdsHost> {
public:
    virtual ~AdsHost() = default;
    // The "NoAdsTip" toast, on the game's panels and inside the reward module.
    virtual void ShowNoAdsTip() = 0;
    // Opens the remove-ads offer; pDelResult receives true when the purchase succeeded, false when declined.
    virtual void OpenBuyNoAds(std::function<void(bool)> pDelResult) = 0;
    // A rewarded ad was watched to the end.
    virtual void WatchRVSuccessfully() = 0;

    class None;
};

// Without a game: no toast, an offer that is declined at once, no count.
class AdsHost::None final : public AdsHost {
public:
    void ShowNoAdsTip() override {}
    void OpenBuyNoAds(std::function<void(bool)> pDelResult) override {
        if (pDelResult) pDelResult(false);
    }
    void WatchRVSuccessfully() override {}
};
