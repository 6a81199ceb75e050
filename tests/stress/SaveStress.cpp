// Saves the records and the settings in a tight loop until it is killed (the crash-safety test's victim).
// Usage: qb_save_stress DATA_DIR [--frames]. Writes one byte to stdout once the first round of saves is on disk.
// With --frames each round is one frame's saves, held back and handed to the background writer at its end.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/io/DataDirectory.h"
#include "engine/io/DeferredWrites.h"
#include "engine/io/SettingsStore.h"
#include "foundation/PlayerData.h"
#include "foundation/SettingData.h"

int main(int argc, char** argv) {
    const bool frames = argc == 3 && std::string(argv[2]) == "--frames";
    if (argc != 2 && !frames) {
        std::fprintf(stderr, "usage: %s DATA_DIR [--frames]\n", argv[0]);
        return 2;
    }
    engine::Log::SetQuiet(true);
    engine::DataDirectory::Set(argv[1]);

    // Invariant the test checks: the settings counter is the saved diamond count or one behind it.
    int diamond = PlayerData::Instance()->Diamond();
    SettingData::Instance();
    engine::SettingsStore::SetInt("counter", diamond);
    if (::write(STDOUT_FILENO, "r", 1) != 1) return 3;

    // A guard against an orphan when the test dies before it kills this process.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        std::optional<engine::DeferredWrites> frame;
        if (frames) frame.emplace();
        ++diamond;
        PlayerData::Instance()->SetDiamond(diamond);
        engine::SettingsStore::SetInt("counter", diamond);
        PlayerData::Instance()->SetCurrentLevel(diamond % 50 + 1);
        engine::SettingsStore::SetString("note", std::string(static_cast<size_t>(diamond % 300), 'n'));
        SettingData::Instance()->SetIsSoundOn(diamond % 2 == 0);
    }
    return 4;
}
