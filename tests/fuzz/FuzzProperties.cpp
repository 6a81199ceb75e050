// Fuzzes the properties reader (the Android form of the SDK configuration) and the publishing of its entries.
#include <vector>

#include "FuzzSupport.h"
#include "engine/io/Resources.h"
#include "foundation/PlayerPrefPair.h"
#include "sdk/config/ORVLoadConfig.h"
#include "sdk/config/ORVLoadPropertiesConfig.h"

FuzzVerdict FuzzProperties(const uint8_t* pData, size_t pSize) {
    InitFuzzProcess();
    ResetDataDir();
    engine::Resources::SetRoot(FuzzDataDir());
    WriteDataFile("orv_config.properties", AsText(pData, pSize));
    std::vector<PlayerPrefPair> pairs = ORVLoadPropertiesConfig::GetAllFromProperties("orv_config.properties");
    ORVLoadConfig::ParseConfigsInner(pairs);
    // The reader refuses nothing; no pairs is what a file without entries gives.
    return pairs.empty() ? FuzzVerdict::Rejected : FuzzVerdict::Accepted;
}
