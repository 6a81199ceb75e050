// Fuzzes the JSON asset loaders of the data tables and configuration assets: one file read as each of them.
#include <memory>

#include "FuzzSupport.h"
#include "engine/io/Resources.h"
#include "foundation/AudioConfig.h"
#include "foundation/ConfigBase.h"
#include "foundation/GameConfig.h"
#include "foundation/TableLevel.h"
#include "ui/widgets/LanguageConfig.h"

namespace {
// Feeds one input, written to a single file, to four JSON asset loaders in turn, and accepts it if
// at least one of them returns an asset. A loaded table or language file is also queried with a
// key of its own.
constexpr const char* kAssetPath = "Table/TableLevel";

template <class T> bool Loads() { return detail::LoadJsonAsset<T>(kAssetPath) != nullptr; }
} // namespace

FuzzVerdict FuzzTables(const uint8_t* pData, size_t pSize) {
    InitFuzzProcess();
    ResetDataDir();
    // Must follow the reset, which empties the data directory; opening a file for writing does not
    // create its folder.
    std::filesystem::create_directories(FuzzDataDir() / "Table");
    WriteDataFile("Table/TableLevel.json", AsText(pData, pSize));
    engine::Resources::SetRoot(FuzzDataDir());
    bool accepted = false;
    if (std::shared_ptr<TableLevel> table = detail::LoadJsonAsset<TableLevel>(kAssetPath)) {
        accepted = true;
        if (table->Count() > 0) table->GetData(std::to_string(table->Item(table->Count() - 1).LevelID));
    }
    if (std::shared_ptr<LanguageConfig> language = detail::LoadJsonAsset<LanguageConfig>(kAssetPath)) {
        accepted = true;
        if (!language->Items.empty()) language->Text(language->Items.front().Key);
    }
    // The load stands left of the || so that it runs even when an earlier loader has accepted the
    // input.
    accepted = Loads<GameConfig>() || accepted;
    accepted = Loads<AudioConfig>() || accepted;
    return accepted ? FuzzVerdict::Accepted : FuzzVerdict::Rejected;
}
