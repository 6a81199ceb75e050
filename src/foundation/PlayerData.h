// The player's progress record: diamonds, level, special-level and remove-ads flags, logins, user source.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "foundation/StorageBase.h"

class PlayerData : public StorageBase<PlayerData> {
public:
    static constexpr std::string_view kTypeName = "PlayerData";

    // Every setter stores the value and saves the record at once.
    bool IsMMOUser() const { return mIsMMOUser; }
    void SetIsMMOUser(bool pValue);
    int Diamond() const { return mDiamond; }
    void SetDiamond(int pValue);
    int CurrentLevel() const { return mCurrentLevel; }
    void SetCurrentLevel(int pValue);
    bool IsSpecialLevel() const { return mIsSpecialLevel; }
    void SetIsSpecialLevel(bool pValue);
    bool IsNoAds() const { return mIsNoAds; }
    // Also tells the SDK facade, before the save.
    void SetIsNoAds(bool pValue);
    int LoginCount() const { return mLoginCount; }

    // The level id of the current level: GameConfig's LevelList at (CurrentLevel - 1) mod its count,
    // wrapped into the list for levels below 1. Throws std::runtime_error without GameConfig or levels.
    int CurrentLevelID() const;

    // Counts one boot and saves; outside debug builds asks the SDK how the user was acquired.
    void Login();
    // The SDK's answer: the user came through the reward campaign unless it was natural.
    void OnUserSource(bool pIsNatural, std::string pSource);

private:
    bool mIsMMOUser = false;
    int mDiamond = 0;
    int mCurrentLevel = 1;
    bool mIsSpecialLevel = false;
    bool mIsNoAds = false;
    int mLoginCount = 0;

public:
    // The persisted fields by name, for the strict reader and the writer.
    template <class Self, class Visitor> static void Fields(Self& pRecord, Visitor& pVisitor) {
        pVisitor("mIsMMOUser", pRecord.mIsMMOUser);
        pVisitor("mDiamond", pRecord.mDiamond);
        pVisitor("mCurrentLevel", pRecord.mCurrentLevel);
        pVisitor("mIsSpecialLevel", pRecord.mIsSpecialLevel);
        pVisitor("mIsNoAds", pRecord.mIsNoAds);
        pVisitor("mLoginCount", pRecord.mLoginCount);
    }
    friend void to_json(nlohmann::json& pJson, const PlayerData& pRecord) { detail::WriteRecordFields(pJson, pRecord); }
    friend void from_json(const nlohmann::json& pJson, PlayerData& pRecord) {
        detail::ReadRecordFields(pJson, pRecord);
    }
};
