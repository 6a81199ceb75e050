/*
 * Backs the debug console's options with live game state: the getters read the player data, ad
 * manager or UI manager directly, and nothing is cached here. OnStartup registers the shared
 * instance, whose Options bind each label to a getter and setter. The setters change the state
 * first and then raise OnPropertyChanged, so listeners read the new value.
 */
#include "ui/DebugOptions.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/debug/DebugConsole.h"
#include "foundation/FlowPort.h"
#include "foundation/PlayerData.h"
#include "monetisation/ORVSDKManager.h"
#include "reward/MMOModule.h"
#include "ui/PanelTopBar.h"
#include "ui/UIManager.h"
#include "ui/UIUtils.h"

// Never destroyed: the console may outlive the other statics at exit and still hold its subscription.
DebugOptions& DebugOptions::Current() {
    static DebugOptions* sCurrent = new DebugOptions();
    return *sCurrent;
}

void DebugOptions::OnStartup() {
    engine::DebugOptionRegistry* registry = engine::DebugConsole::Registry();
    // Registration needs a started console; without one the options are simply not listed.
    if (!registry) {
        engine::Log::Error("DebugOptions: the debug console is not started");
        return;
    }
    DebugOptions& current = Current();
    // The registry gets the address of the notifier, so the instance behind it has to stay alive,
    // as Current's does.
    registry->Register({kGroupName, current.Options(), &current.ConsolePropertyChanged});
}

void DebugOptions::OnPropertyChanged(const std::string& pPropertyName) {
    ConsolePropertyChanged.Invoke(pPropertyName);
    PropertyChanged.Invoke(engine::PropertyChangedEventArgs{pPropertyName});
}

int DebugOptions::Diamond() const { return PlayerData::Instance()->Diamond(); }

void DebugOptions::SetDiamond(int pValue) {
    // A refused value returns before any change or notification.
    if (pValue < 0) {
        engine::Log::Error("DebugOptions: diamonds cannot be negative (" + std::to_string(pValue) + "); kept " +
                           std::to_string(Diamond()));
        return;
    }
    PlayerData::Instance()->SetDiamond(pValue);
    // The top bar does not exist on every screen, so both pointers are checked; the stored amount
    // changes either way.
    if (UIManager* ui = UIManager::Instance())
        if (PanelTopBar* topBar = ui->GetUI<PanelTopBar>()) topBar->RefreshDiamond();
    OnPropertyChanged(kDiamond);
}

int DebugOptions::Level() const { return PlayerData::Instance()->CurrentLevel(); }

void DebugOptions::SetLevel(int pValue) {
    if (pValue < 1) {
        engine::Log::Error("DebugOptions: levels start at 1, not " + std::to_string(pValue) + "; kept level " +
                           std::to_string(Level()));
        return;
    }
    PlayerData::Instance()->SetCurrentLevel(pValue);
    OnPropertyChanged(kLevel);
    engine::Log::Info("DebugOptions: reloading the game at level " + std::to_string(pValue));
    // Comes last, so the level is already stored when the game loads again.
    FlowPort::Get().LoadGame();
}

bool DebugOptions::UISwitch() const {
    UIManager* ui = UIManager::Instance();
    return ui && ui->Owner()->ActiveSelf();
}

void DebugOptions::SetUISwitch(bool pOn) {
    // Without a UI manager nothing changes and no notification is raised.
    UIManager* ui = UIManager::Instance();
    if (!ui) {
        engine::Log::Warning("DebugOptions: no game UI to switch");
        return;
    }
    ui->Owner()->SetActive(pOn);
    OnPropertyChanged(kUISwitch);
}

bool DebugOptions::IsMMOUser() const { return PlayerData::Instance()->IsMMOUser(); }

void DebugOptions::SetIsMMOUser(bool pValue) {
    PlayerData::Instance()->SetIsMMOUser(pValue);
    OnPropertyChanged(kIsMMOUser);
}

bool DebugOptions::IsNoAllAD() const { return ORVSDKManager::Instance()->IsNoAllAD(); }

void DebugOptions::SetIsNoAllAD(bool pValue) {
    ORVSDKManager::Instance()->SetIsNoAllAD(pValue);
    OnPropertyChanged(kNoAllAD);
}

// The result comes through a static function, so the request holds no pointer to this object.
void DebugOptions::DeleteAccount() { MMO::MMOModule::Instance()->DeleteAccount(&DebugOptions::OnDeleteAccountResult); }

void DebugOptions::OnDeleteAccountResult(bool pSucceeded) {
    if (pSucceeded) UIUtils::ShowTips(kDeleteSucceeded);
}

// The closures capture this, so the returned options must not outlive the object they came from.
// Their order here is the order in which they are handed to the registry.
std::vector<engine::DebugOption> DebugOptions::Options() {
    using engine::DebugOption;
    return {
        DebugOption::Int(
            kDiamond, [this] { return Diamond(); }, [this](int pValue) { SetDiamond(pValue); }),
        DebugOption::Int(
            kLevel, [this] { return Level(); }, [this](int pValue) { SetLevel(pValue); }),
        DebugOption::Bool(
            kUISwitch, [this] { return UISwitch(); }, [this](bool pOn) { SetUISwitch(pOn); }),
        DebugOption::Bool(
            kIsMMOUser, [this] { return IsMMOUser(); }, [this](bool pValue) { SetIsMMOUser(pValue); }),
        DebugOption::Bool(
            kNoAllAD, [this] { return IsNoAllAD(); }, [this](bool pValue) { SetIsNoAllAD(pValue); }),
        DebugOption::Action(kDeleteAccount, [this] { DeleteAccount(); }),
    };
}
