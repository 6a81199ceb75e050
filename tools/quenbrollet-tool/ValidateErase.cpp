#include <cstdlib>
#include <filesystem>
#include <iomanip>

#include "app/EraseLevelCheck.h"
#include "app/Scenes.h"
#include "engine/core/Engine.h"
#include "engine/io/DataDirectory.h"
#include "engine/io/Resources.h"
#include "engine/render/Display.h"
#include "foundation/GameConfig.h"
#include "foundation/flow/GameManager.h"
#include "quenbrollet-tool/Validate.h"

namespace {
// A data directory that exists for one validation run only.
class ThrowAwayDataDir {
public:
    ThrowAwayDataDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "qb-validate-XXXXXX").string();
        if (mkdtemp(pattern.data())) mPath = pattern;
    }
    ~ThrowAwayDataDir() {
        std::error_code ec;
        if (!mPath.empty()) std::filesystem::remove_all(mPath, ec);
    }
    const std::filesystem::path& Path() const { return mPath; }

private:
    std::filesystem::path mPath;
};
} // namespace

int ValidateEraseLevels(const ValidateOptions& pOptions, std::ostream& pOut) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ThrowAwayDataDir data;
    if (data.Path().empty()) {
        pOut << "erase: no temporary data directory\n";
        return 1;
    }
    engine::Engine engine;
    engine::DataDirectory::Set(data.Path());
    engine::Resources::SetRoot(pOptions.assets);
    engine::Resources::SetOverlay(pOptions.assets / "Games" / "erase");
    engine::Display display(engine, {});
    if (!display.IsOpen()) {
        pOut << "erase: no headless display\n";
        return 1;
    }
    RegisterGameScenes(engine, GameKind::Erase);
    GameManager::Instance();

    const GameConfig* config = GameConfig::Instance();
    if (!config || config->LevelList.empty()) {
        pOut << "erase: the level list is missing or empty\n";
        return 1;
    }
    int broken = 0;
    for (size_t i = 0; i < config->LevelList.size(); ++i) {
        EraseLevelReport report = CheckEraseLevel(engine, static_cast<int>(i) + 1);
        pOut << "erase level " << std::setw(3) << report.levelNumber << " (id " << report.levelId << "): ";
        for (auto& s : report.strokes)
            pOut << s.stroke << (s.won ? " won" : " failed") << " (" << std::fixed << std::setprecision(2)
                 << s.coverProgress << ")  ";
        if (report.problem.empty()) {
            pOut << "ok\n";
        } else {
            pOut << "BROKEN: " << report.problem << "\n";
            ++broken;
        }
    }
    return broken;
}
