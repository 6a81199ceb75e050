/*
 * Changes the progress record through setters that save at once, and turns the level counter into
 * a level id. Login saves the boot count first, then, unless the config has IsDebug set, registers
 * a listener whose answer comes back through OnUserSource and is saved too. Without a GameConfig
 * asset, CurrentLevelID and Login throw.
 */
#include "foundation/PlayerData.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "foundation/GameConfig.h"
#include "foundation/SdkPort.h"
#include "foundation/Tools.h"

namespace {
const GameConfig& RequireGameConfig(const char* pUser) {
    const GameConfig* config = GameConfig::Instance();
    if (!config) throw std::runtime_error(std::string(pUser) + ": the GameConfig asset is missing");
    return *config;
}
} // namespace

void PlayerData::SetIsMMOUser(bool pValue) {
    mIsMMOUser = pValue;
    Save();
}

void PlayerData::SetDiamond(int pValue) {
    mDiamond = pValue;
    Save();
}

void PlayerData::SetCurrentLevel(int pValue) {
    mCurrentLevel = pValue;
    Save();
}

void PlayerData::SetIsSpecialLevel(bool pValue) {
    mIsSpecialLevel = pValue;
    Save();
}

void PlayerData::SetIsNoAds(bool pValue) {
    mIsNoAds = pValue;
    SdkPort::Get().SetIsRemoveAds(pValue);
    Save();
}

int PlayerData::CurrentLevelID() const {
    const auto& levels = RequireGameConfig("CurrentLevelID").LevelList;
    if (levels.empty()) throw std::runtime_error("CurrentLevelID: GameConfig's LevelList is empty");
    const long long count = static_cast<long long>(levels.size());
    // Level 1 gives index 0; with 5 levels, level 6 wraps to 0 and level 0 gives -1, which the
    // next line lifts to 4. The wider type keeps the subtraction from overflowing at the lowest
    // int.
    long long index = (static_cast<long long>(mCurrentLevel) - 1) % count;
    if (index < 0) index += count;
    return levels[static_cast<size_t>(index)];
}

void PlayerData::Login() {
    mLoginCount = Tools::SaturatingAdd(mLoginCount, 1);
    Save();
    // The new count is already saved when a missing config throws here.
    if (RequireGameConfig("Login").IsDebug) return;
    // Through Instance: a reload of the record may have replaced this object by the time the SDK answers.
    SdkPort::Get().SetUserSourceListener([](bool pIsNatural, std::string pSource) {
        PlayerData::Instance()->OnUserSource(pIsNatural, std::move(pSource));
    });
}

void PlayerData::OnUserSource(bool pIsNatural, std::string) {
    mIsMMOUser = !pIsNatural;
    Save();
    engine::Log::Info(std::string("Usersource is mmo :") + (mIsMMOUser ? "True" : "False"));
}
