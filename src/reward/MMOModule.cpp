#include "reward/MMOModule.h"

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace MMO {

namespace {
std::unique_ptr<MMOModule>& Slot() {
    static std::unique_ptr<MMOModule> sInstance;
    return sInstance;
}
// Level diamonds when the reward table has no diamond task for the level.
constexpr int kDefaultLevelDiamond = 1000;
} // namespace

MMOModule* MMOModule::Instance() {
    if (!Slot()) Slot() = std::make_unique<MMOModule>();
    return Slot().get();
}

void MMOModule::ResetInstance() { Slot().reset(); }

// The module is switched off in this build (no reward configuration, no server); only the test seam turns it on.
bool MMOModule::IsAccessible() const { return mTestAccessible; }

bool MMOModule::HasRegistered() const { return mTestRegistered; }

bool MMOModule::IsInvitable() const { return false; }

void MMOModule::Init(std::function<void()> pDelInitOver) {
    engine::Log::Info("Reward module: not enabled, start-up done");
    // The host continues at the next frame, never inside the call.
    if (pDelInitOver) engine::Engine::Get().Queue().Post(std::move(pDelInitOver));
}

void MMOModule::StartGame(std::function<void()> pDelCheckOver, bool, int, int) {
    if (pDelCheckOver) pDelCheckOver();
}

void MMOModule::SetIsOn(bool pIsOn) {
    mIsOn = pIsOn;
    if (pIsOn)
        OnEnter.Invoke();
    else
        OnExit.Invoke();
}

void MMOModule::ShowTip(const std::string& pTipString) {
    if (mIsOn) engine::Log::Info("Reward module tip: " + pTipString);
}

void MMOModule::Exit() {
    mIsOn = false;
    OnExit.Invoke();
}

void MMOModule::PassLevel(int, DelGetDiamond, std::function<void()> pDelOver) {
    if (pDelOver) pDelOver();
}

void MMOModule::PopBonusGeneral(int, MMOBonusType, DelGetDiamond, std::function<void()> pDelOver) {
    if (pDelOver) pDelOver();
}

int MMOModule::GetRewardDiamondOfLevel(int) const { return kDefaultLevelDiamond; }

int MMOModule::GetRewardDiamondOfLevel(int, int) const { return kDefaultLevelDiamond; }

void MMOModule::Enter(int pDiamond, int pGameLevel, int pPartIndex) {
    engine::Log::Info("Reward module: enter part " + std::to_string(pPartIndex) + " with " + std::to_string(pDiamond) +
                      " diamonds at level " + std::to_string(pGameLevel));
}

// Nobody can be invited while the module is off.
bool MMOModule::PopVerifyInvitation(std::function<void()>) { return false; }

void MMOModule::DeleteAccount(std::function<void(bool)>) {
    engine::Log::Info("Reward module: no logged-in user, no account to delete");
}

void MMOModule::RewardGet(bool pIsMore) {
    engine::Log::Info(std::string("Reward module: result page ") + (pIsMore ? "Get_More" : "Normal_Get"));
}

} // namespace MMO
