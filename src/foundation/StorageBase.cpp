/*
 * Decides which default hooks a freshly loaded record still needs, using integer flags in the
 * settings store.
 */
#include "foundation/StorageBase.h"

#include "engine/core/BuildInfo.h"
#include "engine/io/SettingsStore.h"

namespace {
std::optional<std::string> gBuildOverride;
} // namespace

std::string RecordBuild::Identifier() { return gBuildOverride ? *gBuildOverride : engine::BuildIdentifier(); }

void RecordBuild::Override(std::optional<std::string> pIdentifier) { gBuildOverride = std::move(pIdentifier); }

namespace detail {
void RunRecordDefaultHooks(const std::string& pName, bool pStored, const std::function<void()>& pFirstDefault,
                           const std::function<void()>& pBuildDefault) {
    if (!pStored) {
        const std::string firstKey = "FirstDefault_" + pName;
        if (engine::SettingsStore::GetInt(firstKey) != 1) {
            // Set before the hook runs, so a load started from inside the hook does not run it
            // again.
            engine::SettingsStore::SetInt(firstKey, 1);
            pFirstDefault();
        }
    }
    // Name and identifier are joined without a separator: PlayerData in build 1.2 gives
    // BuildDefault_PlayerData1.2, and a new identifier makes the hook due again.
    const std::string buildKey = "BuildDefault_" + pName + RecordBuild::Identifier();
    if (engine::SettingsStore::GetInt(buildKey) != 1) {
        engine::SettingsStore::SetInt(buildKey, 1);
        pBuildDefault();
    }
}
} // namespace detail
