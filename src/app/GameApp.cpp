#include "app/GameApp.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>

#include "app/AppOptions.h"
#include "app/DrawScenes.h"
#include "app/Scenes.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/InputScript.h"
#include "engine/io/DataDirectory.h"
#include "engine/io/Device.h"
#include "engine/io/Resources.h"
#include "engine/render/Display.h"

namespace {
std::filesystem::path ExecutablePath(const char* pArgv0) {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::absolute(pArgv0) : self;
}
} // namespace

int RunGameApp(int argc, char** argv) {
    AppOptions options = AppOptions::Parse(std::vector<std::string>(argv + 1, argv + argc));
    if (!options.error.empty()) {
        std::cerr << "quenbrollet: " << options.error << "\n" << AppOptions::Usage();
        return 64;
    }
    if (options.help) {
        std::cout << AppOptions::Usage();
        return 0;
    }
    if (options.headless) {
        // The same code without a window or a sound card.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
    try {
        std::unique_ptr<engine::Clock> clock;
        if (options.realtime || !options.headless)
            clock = std::make_unique<engine::WallClock>();
        else
            clock = std::make_unique<engine::FixedStepClock>(1.0 / 60.0);
        engine::Engine engine(std::move(clock));

        std::filesystem::path dataDir = options.dataDir;
        if (dataDir.empty()) {
            dataDir = engine::DataDirectory::DefaultPath();
            if (options.game != "erase") dataDir = dataDir.parent_path() / ("quenbrollet-" + options.game);
        }
        engine::DataDirectory::Set(dataDir);
        engine::Resources::SetRoot(options.assetsDir.empty() ? engine::Resources::DefaultRoot(ExecutablePath(argv[0]))
                                                             : std::filesystem::path(options.assetsDir));
        // The game's own configuration, level table and level objects over the shared assets.
        engine::Resources::SetOverlay(engine::Resources::Root() / "Games" / options.game);
        engine::Log::Info("Data directory: " + engine::DataDirectory::Get().string());
        engine::Log::Info("Assets: " + engine::Resources::Root().string());

        if (!options.language.empty())
            engine::Device::SetLanguageOverride(engine::Device::ParseLanguageCode(options.language));

        engine::DisplayOptions displayOptions;
        displayOptions.headless = options.headless;
        displayOptions.width = options.windowWidth;
        displayOptions.height = options.windowHeight;
        engine::Display display(engine, displayOptions);
        if (!display.IsOpen()) {
            engine::Log::Error("The screen cannot be opened");
            return 1;
        }
        if (!options.inputScript.empty()) {
            auto script = engine::InputScript::LoadFile(options.inputScript);
            if (!script) return 1;
            display.SetInputScript(std::move(*script));
        }

        RegisterGameScenes(engine, options.game == "draw" ? GameKind::Draw : GameKind::Erase);
        if (options.editor) RegisterDrawEditorScene(engine, options.assetsDir);
        engine.Scenes().LoadSceneNow(options.editor ? kDrawEditorScene : "Boot");
        for (long frame = 0; !engine.QuitRequested() && (options.frames < 0 || frame < options.frames); ++frame)
            engine.Step();
        if (!options.screenshot.empty() && !display.SaveScreenshot(options.screenshot)) return 1;
        return engine.ExitCode();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Fatal: ") + e.what());
        return 1;
    }
}
