// Cost of one PlayerData change: store the value and write the save file crash-safely.
#include <benchmark/benchmark.h>

#include "engine/core/Log.h"
#include "engine/io/DataDirectory.h"
#include "foundation/PlayerData.h"
#include "foundation/SettingData.h"
#include "support/DataDirFixture.h"

static void BM_PlayerDataSetDiamond(benchmark::State& state) {
    TempDir dir;
    engine::Log::SetQuiet(true);
    engine::DataDirectory::Set(dir.Path());
    ResetProcessState();
    SettingData::Instance();
    int diamond = 0;
    for (auto _ : state)
        PlayerData::Instance()->SetDiamond(++diamond);
    ResetProcessState();
    engine::DataDirectory::Set(engine::DataDirectory::DefaultPath());
}
BENCHMARK(BM_PlayerDataSetDiamond)->Unit(benchmark::kMicrosecond);
