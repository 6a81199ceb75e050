/*
 * Adapters that let lower code reach the game through the SDK, ad and flow interfaces, each
 * forwarding to the game's managers, tools or panels. BindGameSeams installs one object per
 * interface and has to run before code that relies on them. The ads host is the adapter with real
 * logic: when an offer cannot open or one is already pending, it answers as declined.
 */
#include "foundation/flow/GameSeams.h"

#include "engine/core/Log.h"
#include "foundation/FlowPort.h"
#include "foundation/SdkPort.h"
#include "foundation/flow/GameManager.h"
#include "monetisation/AdsHost.h"
#include "monetisation/ORVSDKManager.h"
#include "sdk/NativeTool.h"
#include "ui/PanelBuyNoAds.h"
#include "ui/UIManager.h"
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
    void OpenBuyNoAds(std::function<void(bool)> pDelResult) override {
        UIManager* ui = UIManager::Instance();
        PanelBuyNoAds* offer = ui ? ui->OpenUI<PanelBuyNoAds>() : nullptr;
        if (!offer) {
            engine::Log::Error("The remove-ads offer cannot open without the game's panels; the break goes on");
            // The ad break resumes the game from this callback, so returning without an answer
            // would leave the break hanging.
            if (pDelResult) pDelResult(false);
            return;
        }
        if (offer->DelResult) {
            // An offer is already waiting for its answer: this break goes on as declined, the first keeps its own.
            if (pDelResult) pDelResult(false);
            return;
        }
        offer->DelResult = std::move(pDelResult);
    }
    // The reward module's ad-watching tasks count through its level-pass flow; it has no separate count yet.
    void WatchRVSuccessfully() override {}
};

} // namespace

void BindGameSeams() {
    // Static storage keeps the installed pointers valid after the function returns, and a repeated
    // call installs the same objects again.
    static GameSdkPort sSdkPort;
    static GameAdsHost sAdsHost;
    static GameFlowPort sFlowPort;
    SdkPort::Install(&sSdkPort);
    AdsHost::Install(&sAdsHost);
    FlowPort::Install(&sFlowPort);
}
