/*
 * Opens one headless harness for the erase game and walks its level list in order. Each level
 * passes through two stages: its data is checked first, and only a level with sound data is played
 * by CheckEraseLevel, whose report is then printed stroke by stroke. A level counts as broken at
 * most once, and setup failures return 1 before any level is looked at.
 */
#include <iomanip>
#include <string>
#include <vector>

#include "app/GameHarness.h"
#include "app/Scenes.h"
#include "foundation/GameConfig.h"
#include "foundation/flow/GameManager.h"
#include "quenbrollet-tool/EraseLevelCheck.h"
#include "quenbrollet-tool/LevelContent.h"
#include "quenbrollet-tool/Validate.h"

int ValidateEraseLevels(const ValidateOptions& pOptions, std::ostream& pOut) {
    HarnessOptions harnessOptions;
    harnessOptions.assets = pOptions.assets;
    harnessOptions.game = "erase";
    harnessOptions.freshProcess = true;
    GameHarness harness(harnessOptions);
    if (!harness.IsOpen()) {
        pOut << "erase: no headless display\n";
        return 1;
    }
    engine::Engine& engine = harness.GetEngine();
    RegisterGameScenes(engine, GameKind::Erase);
    // Called for its effect alone, so that the manager exists before the first level is played.
    GameManager::Instance();

    const GameConfig* config = GameConfig::Instance();
    if (!config || config->LevelList.empty()) {
        pOut << "erase: the level list is missing or empty\n";
        return 1;
    }
    if (config->LevelList.size() > kMaxValidatedLevels) {
        pOut << "erase: the level list has " << config->LevelList.size() << " entries, more than "
             << kMaxValidatedLevels << "\n";
        return 1;
    }
    int broken = 0;
    for (size_t i = 0; i < config->LevelList.size(); ++i) {
        const int id = config->LevelList[i];
        // Content problems end the level's check here: playing it would only fail in less telling
        // ways.
        std::vector<std::string> content = EraseLevelContentProblems(id);
        if (!content.empty()) {
            pOut << "erase level " << std::setw(3) << i + 1 << " (id " << id << "): BROKEN: ";
            for (size_t k = 0; k < content.size(); ++k)
                pOut << (k ? "; " : "") << content[k];
            pOut << "\n";
            ++broken;
            continue;
        }
        // The check takes the level's number, not its id: index 0 is level 1.
        EraseLevelReport report = CheckEraseLevel(engine, static_cast<int>(i) + 1);
        pOut << "erase level " << std::setw(3) << report.levelNumber << " (id " << report.levelId << "): ";
        if (report.decoys > 0) pOut << report.decoys << (report.decoys == 1 ? " decoy  " : " decoys  ");
        for (auto& s : report.strokes) {
            // The width set above holds for one value only, but fixed and the two decimals stay
            // set on pOut.
            pOut << s.stroke << (s.won ? " won" : " failed") << " (" << std::fixed << std::setprecision(2)
                 << s.coverProgress;
            if (report.decoys > 0) pOut << ", decoy " << s.decoyProgress;
            pOut << ")  ";
        }
        if (report.problem.empty()) {
            pOut << "ok\n";
        } else {
            // The strokes are already on the line, so the reader sees their progress beside the
            // reason.
            pOut << "BROKEN: " << report.problem << "\n";
            ++broken;
        }
    }
    return broken;
}
