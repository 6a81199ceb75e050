#include "quenbrollet-tool/Bench.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/GameHarness.h"
#include "app/Scenes.h"
#include "foundation/GameConfig.h"
#include "foundation/PlayerData.h"
#include "foundation/flow/GameManager.h"
#include "puzzles/LevelDrawPart.h"
#include "puzzles/PuzzleDrawPart.h"
#include "quenbrollet-tool/EraseLevelCheck.h"
#include "quenbrollet-tool/HeadlessSession.h"

namespace {

std::string Megabytes(long pKb) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(pKb) / 1024.0);
    return text;
}

std::string Ratio(double pValue, double pBase) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2fx", pBase > 0 ? pValue / pBase : 0.0);
    return text;
}

void ReportMemory(std::ostream& pOut, const std::string& pWhat, int pLevels, long pAfterTwo, long pAfterAll) {
    pOut << pWhat << ": peak RSS after 2 levels " << Megabytes(pAfterTwo) << ", after " << pLevels << " levels "
         << Megabytes(pAfterAll) << " (" << Ratio(static_cast<double>(pAfterAll), static_cast<double>(pAfterTwo))
         << ")\n";
}

PuzzleDrawPart* CurrentDrawPuzzle() {
    return dynamic_cast<PuzzleDrawPart*>(GameManager::Instance()->CurrentGame.Get());
}

// Erase levels as the validator plays them: three failing strokes and two winning ones, with reloads.
void MemoryErase(const BenchOptions& pOptions, std::ostream& pOut) {
    HarnessOptions harnessOptions;
    harnessOptions.assets = pOptions.assets;
    harnessOptions.game = "erase";
    harnessOptions.freshProcess = true;
    GameHarness harness(harnessOptions);
    if (!harness.IsOpen()) {
        pOut << "erase: no headless display\n";
        return;
    }
    engine::Engine& engine = harness.GetEngine();
    RegisterGameScenes(engine, GameKind::Erase);
    GameManager::Instance();
    long afterTwo = 0;
    for (int level = 1; level <= pOptions.levels; ++level) {
        CheckEraseLevel(engine, level);
        if (level == 2) afterTwo = ReadResidentMemory().peakKb;
    }
    ReportMemory(pOut, "memory erase", pOptions.levels, afterTwo, ReadResidentMemory().peakKb);
}

// Draw levels: each opened and won along its hint path, then played on to the next level.
void MemoryDraw(const BenchOptions& pOptions, std::ostream& pOut) {
    HeadlessSession session(pOptions.assets, "draw");
    if (!session.IsOpen()) {
        pOut << "draw: no headless display\n";
        return;
    }
    RegisterGameScenes(session.GetEngine(), GameKind::Draw);
    session.GetEngine().Scenes().LoadSceneNow("Boot");
    session.GetEngine().RunUntil([] { return CurrentDrawPuzzle() && CurrentDrawPuzzle()->Level(); }, 120);
    long afterTwo = 0;
    for (int level = 1; level <= pOptions.levels; ++level) {
        PlayerData::Instance()->SetCurrentLevel(level);
        GameManager::Instance()->LoadGame();
        session.Step(3);
        PuzzleDrawPart* puzzle = CurrentDrawPuzzle();
        LevelDrawPart* drawLevel = puzzle ? puzzle->Level() : nullptr;
        if (drawLevel && drawLevel->mLrdTip) {
            std::vector<engine::Vec2> stroke;
            for (const engine::Vec3& p : drawLevel->mLrdTip->Positions())
                stroke.push_back(WorldToReference(p));
            session.PlayStroke(stroke);
            session.GetEngine().RunUntil([&] { return PlayerData::Instance()->CurrentLevel() == level + 1; }, 120);
        }
        if (level == 2) afterTwo = ReadResidentMemory().peakKb;
    }
    ReportMemory(pOut, "memory draw", pOptions.levels, afterTwo, ReadResidentMemory().peakKb);
}

} // namespace

ResidentMemory ReadResidentMemory() {
    ResidentMemory memory;
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        std::istringstream fields(line);
        std::string key;
        long value = 0;
        fields >> key >> value;
        if (key == "VmRSS:") memory.currentKb = value;
        if (key == "VmHWM:") memory.peakKb = value;
    }
    return memory;
}

int BenchMemory(const BenchOptions& pOptions, std::ostream& pOut) {
    // Each game in a process of its own, so that one game's peak is not the other's.
    for (const char* game : {"erase", "draw"}) {
        if (!pOptions.game.empty() && pOptions.game != game) continue;
        pOut.flush();
        pid_t child = fork();
        if (child == 0) {
            if (std::string(game) == "erase")
                MemoryErase(pOptions, pOut);
            else
                MemoryDraw(pOptions, pOut);
            pOut.flush();
            std::_Exit(0);
        }
        int status = 0;
        if (child > 0) waitpid(child, &status, 0);
    }
    return 0;
}
