// Cost of one PlayerData change: store the value and write the save file crash-safely.
#include <benchmark/benchmark.h>

#include "engine/core/Log.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/BackgroundWrites.h"
#include "engine/io/DataDirectory.h"
#include "engine/io/DeferredWrites.h"
#include "engine/io/SettingsStore.h"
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

// Main-thread cost of one frame's saves (a PlayerData change and a settings change, written once at the frame's end):
// argument 0, the background writer writes them; 1, they are written in the frame (a writer of its own installed,
// doing the same crash-safe write).
static void BM_FrameEndSaves(benchmark::State& state) {
    TempDir dir;
    engine::Log::SetQuiet(true);
    engine::DataDirectory::Set(dir.Path());
    ResetProcessState();
    SettingData::Instance();
    engine::AtomicFile::Writer previous;
    if (state.range(0) == 1) previous = engine::AtomicFile::SetWriter(&engine::AtomicFile::WriteToDisk);
    int diamond = 0;
    for (auto _ : state) {
        engine::DeferredWrites frame;
        PlayerData::Instance()->SetDiamond(++diamond);
        engine::SettingsStore::SetInt("counter", diamond);
    }
    engine::BackgroundWrites::Flush();
    if (state.range(0) == 1) engine::AtomicFile::SetWriter(std::move(previous));
    ResetProcessState();
    engine::DataDirectory::Set(engine::DataDirectory::DefaultPath());
}
BENCHMARK(BM_FrameEndSaves)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
