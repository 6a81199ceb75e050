// Fuzzes the settings file's reading: parse, bounds, entries, and the write back of unknown members.
#include "FuzzSupport.h"
#include "engine/io/SettingsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize) {
    InitFuzzProcess();
    ResetDataDir();
    WriteDataFile("settings.json", AsText(pData, pSize));
    engine::SettingsStore::Reload();
    engine::SettingsStore::GetInt("FirstDefault_PlayerData");
    engine::SettingsStore::GetString("Name");
    engine::SettingsStore::SetInt("Fuzzed", engine::SettingsStore::GetInt("Fuzzed") + 1);
    engine::SettingsStore::Save();
    return 0;
}
