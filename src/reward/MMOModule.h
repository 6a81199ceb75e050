// The game's one door into the reward module: start-up, per-level checks, level-pass rewards, host hooks.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "reward/MMOBonusType.h"

namespace MMO {

class MMOModule {
public:
    static constexpr std::string_view kTypeName = "MMO.MMOModule";
    using DelGetDiamond = std::function<void(engine::Vec3, int)>;

    static MMOModule* Instance();
    // Drops the instance (a fresh process, for tests).
    static void ResetInstance();

    // Hooks: the module's only way out to the host.
    engine::Event<> OnEnter;
    engine::Event<> OnExit;
    engine::Event<> OnDataOverride;
    engine::Event<int> OnDiamondUpdate;
    engine::Event<bool> OnMovieShow;
    engine::Event<bool> OnRegistered;
    engine::Event<std::string, std::function<void(bool)>> OnShowRV;
    engine::Event<std::string> OnShowIV;
    engine::Event<std::string, std::string, std::string> OnLogEvent;
    engine::QueryEvent<std::string, std::string> OnGetConfig;
    engine::Event<std::string> OnShare;
    engine::Event<> OnOpenMoreGames;
    engine::Event<> OnClickBubble;

    bool IsAccessible() const;
    // The player has entered a user name in the module.
    bool HasRegistered() const;
    // The player may still enter a friend's invitation code.
    bool IsInvitable() const;
    bool IsOn() const { return mIsOn; }

    void Init(std::function<void()> pDelInitOver);
    void StartGame(std::function<void()> pDelCheckOver, bool pIsMMOUser, int pDiamond, int pLevel);
    void SetIsOn(bool pIsOn);
    // A short toast inside the module, only while one of its screens is up.
    void ShowTip(const std::string& pTipString);
    void Exit();
    // Opens the module's main screen on the task part (0) or the skin part (1).
    void Enter(int pDiamond, int pGameLevel, int pPartIndex);
    // Opens the invitation-code entry when the player may still be invited; false when nothing opened.
    bool PopVerifyInvitation(std::function<void()> pDelInvited);

    void PassLevel(int pCurrentLevel, DelGetDiamond pDelGetDiamond, std::function<void()> pDelOver);
    void PopBonusGeneral(int pLevel, MMOBonusType pBonusType, DelGetDiamond pDelGetBonus,
                         std::function<void()> pDelOver);
    int GetRewardDiamondOfLevel(int pLevel) const;
    // The diamonds for passing the level while holding pDiamond.
    int GetRewardDiamondOfLevel(int pDiamond, int pLevel) const;
    // The result screen reports how the level reward was taken (true: the multiplier ad).
    void RewardGet(bool pIsMore);
    // Asks the server to delete this player; without a logged-in user (this build has no server) nothing happens
    // and pDelResult is not called.
    void DeleteAccount(std::function<void(bool)> pDelResult);

    // Test seam: stands in for the module's access and registration state in tests.
    void SetAccessibleForTest(bool pAccessible) { mTestAccessible = pAccessible; }
    void SetRegisteredForTest(bool pRegistered) { mTestRegistered = pRegistered; }

private:
    bool mIsOn = false;
    bool mTestAccessible = false;
    bool mTestRegistered = false;
    std::function<void()> mDelCheckOver;
};

} // namespace MMO
