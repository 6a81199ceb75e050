// The game's own options in the debug console: diamond and level cheats, the game UI switch, the acquired-user
// flag, blocking every advertisement, and deleting the reward-module account.
#pragma once

#include <string>
#include <vector>

#include "engine/debug/DebugOptionRegistry.h"

class DebugOptions {
public:
    // The labels the console shows, in declaration order.
    static constexpr const char* kDiamond = "钻石";
    static constexpr const char* kLevel = "关卡";
    static constexpr const char* kUISwitch = "UI开关";
    static constexpr const char* kIsMMOUser = "是否买量用户";
    static constexpr const char* kNoAllAD = "屏蔽所有广告";
    static constexpr const char* kDeleteAccount = "删除账号";
    static constexpr const char* kDeleteSucceeded = "删除成功，请重装游戏！";
    static constexpr const char* kGroupName = "DebugOptions";

    static DebugOptions& Current();
    // Registers Current with the console's option registry; the console runs it before it first lists options.
    static void OnStartup();

    // The console's own change notification and the platform's standard one; OnPropertyChanged raises both.
    engine::ConsolePropertyChanged ConsolePropertyChanged;
    engine::PropertyChangedEvent PropertyChanged;
    void OnPropertyChanged(const std::string& pPropertyName);

    int Diamond() const;
    // Negative amounts are refused (logged).
    void SetDiamond(int pValue);
    int Level() const;
    // Levels start at 1; others are refused (logged). The game reloads at the level.
    void SetLevel(int pValue);
    // Whether the UI manager's object is active (false without a game screen).
    bool UISwitch() const;
    void SetUISwitch(bool pOn);
    bool IsMMOUser() const;
    void SetIsMMOUser(bool pValue);
    bool IsNoAllAD() const;
    void SetIsNoAllAD(bool pValue);
    void DeleteAccount();
    // The reward module's answer: a toast on success, nothing on failure.
    static void OnDeleteAccountResult(bool pSucceeded);

    std::vector<engine::DebugOption> Options();
};
