// Fuzzes the save file's reading: the store's parse and bounds, then the strict record readers on top of it.
#include "FuzzSupport.h"
#include "engine/io/SaveFileStore.h"
#include "foundation/PlayerData.h"
#include "foundation/SettingData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize) {
    InitFuzzProcess();
    ResetDataDir();
    WriteDataFile("save.json", AsText(pData, pSize));
    engine::SaveFileStore::Reload();
    if (engine::SaveFileStore::FileExists()) engine::SaveFileStore::KeyExists("PlayerData");
    PlayerData::ResetInstance();
    SettingData::ResetInstance();
    PlayerData* player = PlayerData::Instance();
    player->SetDiamond(player->Diamond());
    SettingData::Instance()->SetIsSoundOn(!SettingData::Instance()->IsSoundOn());
    engine::SaveFileStore::LoadRaw();
    return 0;
}
