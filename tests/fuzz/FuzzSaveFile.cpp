// Fuzzes the save file's reading: the store's parse and bounds, then the strict record readers on top of it.
#include "FuzzSupport.h"
#include "engine/io/SaveFileStore.h"
#include "foundation/PlayerData.h"
#include "foundation/SettingData.h"

FuzzVerdict FuzzSaveFile(const uint8_t* pData, size_t pSize) {
    InitFuzzProcess();
    ResetDataDir();
    WriteDataFile("save.json", AsText(pData, pSize));
    engine::SaveFileStore::Reload();
    // A file that cannot be read is moved aside: the store then holds no file.
    bool readable = engine::SaveFileStore::FileExists();
    if (readable) engine::SaveFileStore::KeyExists("PlayerData");
    PlayerData::ResetInstance();
    SettingData::ResetInstance();
    PlayerData* player = PlayerData::Instance();
    player->SetDiamond(player->Diamond());
    SettingData::Instance()->SetIsSoundOn(!SettingData::Instance()->IsSoundOn());
    engine::SaveFileStore::LoadRaw();
    return readable ? FuzzVerdict::Accepted : FuzzVerdict::Rejected;
}
