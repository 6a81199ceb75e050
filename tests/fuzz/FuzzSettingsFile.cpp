// Fuzzes the settings file's reading: parse, bounds, entries, and the write back of unknown members.
#include <filesystem>

#include "FuzzSupport.h"
#include "engine/io/SettingsStore.h"

FuzzVerdict FuzzSettingsFile(const uint8_t* pData, size_t pSize) {
    InitFuzzProcess();
    ResetDataDir();
    WriteDataFile("settings.json", AsText(pData, pSize));
    engine::SettingsStore::Reload();
    engine::SettingsStore::GetInt("FirstDefault_PlayerData");
    // A file that cannot be parsed is moved aside at the first read.
    std::error_code error;
    bool readable = std::filesystem::exists(FuzzDataDir() / "settings.json", error);
    engine::SettingsStore::GetString("Name");
    engine::SettingsStore::SetInt("Fuzzed", engine::SettingsStore::GetInt("Fuzzed") + 1);
    engine::SettingsStore::Save();
    return readable ? FuzzVerdict::Accepted : FuzzVerdict::Rejected;
}
