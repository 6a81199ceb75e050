// The SDK services that foundation code reaches (no-ads flag, user source, vibration); the SDK layer above
// implements them and the game flow installs that implementation at boot.
#pragma once

#include <functional>
#include <string>

#include "foundation/Seam.h"

class SdkPort : public Seam<SdkPort> {
public:
    virtual ~SdkPort() = default;
    virtual void SetIsRemoveAds(bool pValue) = 0;
    virtual void SetUserSourceListener(std::function<void(bool, std::string)> pListener) = 0;
    virtual void Shake(int pType, float pIntensity) = 0;

    class None;
};

class SdkPort::None final : public SdkPort {
public:
    void SetIsRemoveAds(bool) override {}
    void SetUserSourceListener(std::function<void(bool, std::string)>) override {}
    void Shake(int, float) override {}
};
