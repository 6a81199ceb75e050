#include "foundation/flow/GameSeams.h"

#include "foundation/FlowPort.h"
#include "foundation/SdkPort.h"
#include "foundation/flow/GameManager.h"
#include "monetisation/AdsHost.h"
#include "monetisation/ORVSDKManager.h"
#include "sdk/NativeTool.h"
#include "ui/UIUtils.h"

namespace {

class GameSdkPort final : public SdkPort {
public:
    void SetIsRemoveAds(bool pValue) override { ORVSDKManager::Instance()->SetIsRemoveAds(pValue); }
    void SetUserSourceListener(std::function<void(bool, std::string)> pListener) override {
        ORVSDKManager::Instance()->SetUserSourceListener(std::move(pListener));
    }
    void Shake(int pType, float pIntensity) override { NativeTool::Shake(pType, pIntensity); }
};

class GameFlowPort final : public FlowPort {
public:
    void LoadGame() override { GameManager::Instance()->LoadGame(); }
};

class GameAdsHost final : public AdsHost {
public:
    void ShowNoAdsTip() override { UIUtils::ShowNoAdsTip(); }
};

} // namespace

void BindGameSeams() {
    static GameSdkPort sSdkPort;
    static GameAdsHost sAdsHost;
    static GameFlowPort sFlowPort;
    SdkPort::Install(&sSdkPort);
    AdsHost::Install(&sAdsHost);
    FlowPort::Install(&sFlowPort);
}
