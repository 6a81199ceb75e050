/*
 * Runs the boot as a chain of callbacks: Start checks the config and starts the SDK, SDKDone logs
 * the player in and starts the reward module, MMODone loads the game scene. A step begins when the
 * one before it reports done, so one that does not answer halts the boot there.
 */
#include "foundation/flow/InitLogic.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/debug/DebugConsole.h"
#include "foundation/AudioManager.h"
#include "foundation/GameConfig.h"
#include "foundation/PlayerData.h"
#include "foundation/flow/GameManager.h"
#include "foundation/flow/GameSeams.h"
#include "monetisation/ORVSDKManager.h"
#include "reward/MMOModule.h"
#include "ui/DebugOptions.h"
#include "ui/PanelDebugLevels.h"

void InitLogic::Start() {
    // Bound before anything else so that the later steps find the ports installed.
    BindGameSeams();
    engine::Time::SetTargetFrameRate(60);
    // The shipped level list must hold at least one id: every level lookup divides by its count.
    const GameConfig* config = GameConfig::Instance();
    if (!config || config->LevelList.empty()) {
        engine::Log::Error(config ? "Boot: the level list of Config/GameConfig is empty"
                                  : "Boot: Config/GameConfig is missing or unreadable");
        engine::Engine::Get().RequestQuit(2);
        // Leaving here keeps the SDK, and with it the rest of the chain, from starting after the
        // quit request.
        return;
    }
    engine::Log::Info("Boot: starting the SDK");
    ORVSDKManager::Instance()->InitSDK([self = engine::Ref<InitLogic>(this)] {
        if (self) self->SDKDone();
    });
    ORVSDKManager::Instance()->SetGameFocusListener(
        [](bool pFocus) { AudioManager::Instance()->SetListenerOn(pFocus); });
    engine::Log::Info("Boot: focus listener set");
    if (config->IsDebug) {
        engine::Log::Info("Boot: debug build");
        engine::DebugConsole::AddStartupHook(&DebugOptions::OnStartup);
        engine::DebugConsole::AddStartupHook(&PanelDebugLevels::OnStartup);
        engine::DebugConsole::Start();
    }
}

void InitLogic::SDKDone() {
    engine::Log::Info("Boot: SDK ready, creating the game manager");
    // The result is dropped: the call is there to create the instance before the login.
    GameManager::Instance();
    engine::Log::Info("Boot: player login");
    PlayerData::Instance()->Login();
    engine::Log::Info("Boot: starting the reward module");
    MMO::MMOModule::Instance()->Init([self = engine::Ref<InitLogic>(this)] {
        if (self) self->MMODone();
    });
}

void InitLogic::MMODone() {
    // The no-ads state comes from the player record, hence after the login, and it is set before
    // the scene loads so that the scene starts with ads already suppressed.
    ORVSDKManager::Instance()->SetIsRemoveAds(PlayerData::Instance()->IsNoAds());
    engine::Log::Info("Boot: loading scene Game");
    GameManager::Instance()->LoadGame();
}
