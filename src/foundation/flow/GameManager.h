// Process-wide coordinator: wires the reward module's hooks and the purchase results to the game.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "foundation/D_MonoSingleton.h"

class PuzzleBase;

class GameManager : public D_MonoSingleton<GameManager> {
    QB_COMPONENT(GameManager, "GameManager")
public:
    // The puzzle controller of the currently loaded game scene.
    engine::Ref<PuzzleBase> CurrentGame;

    void LoadGame();

    void DataOverride();
    void UpdateDiamond(int pDiamond);
    void MovieShow(bool pShow);
    void Registered(bool pRegistered);
    // A position or key that is no member name is logged as an error: the rewarded ad answers false, the
    // interstitial is skipped, the config answers none.
    void ShowRV(const std::string& pPos, std::function<void(bool)> pDelResult);
    void ShowIV(const std::string& pPos);
    std::optional<std::string> GetConfig(const std::string& pKey);
    void LogRobuxEvent(const std::string& pEvent, const std::string& pKey, const std::string& pValue);
    void ClickBubble();
    void GetBonus(engine::Vec3 pPos, int pBonus);
    // The no-ads flag is set before any UI work; without a panel manager (a purchase delivered at start-up)
    // there is no UI work.
    void OnPurchaseResult(const std::string& pID, bool pResult);
    void OnRestoreResult(bool pResult);

protected:
    void Initialize() override;
    void Dispose() override;

private:
    long mPurchaseToken = 0;
    long mRestoreToken = 0;
};
