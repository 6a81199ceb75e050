// What the ad breaks ask of the game above the SDK layer (the no-ads toast); the game flow installs it at boot.
#pragma once

#include "foundation/Seam.h"

class AdsHost : public Seam<AdsHost> {
public:
    virtual ~AdsHost() = default;
    virtual void ShowNoAdsTip() = 0;

    class None;
};

class AdsHost::None final : public AdsHost {
public:
    void ShowNoAdsTip() override {}
};
