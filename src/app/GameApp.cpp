/*
 * Runs the program from command line to exit code. Options are parsed first and can end the run
 * before anything is opened; then the bridge, data directory and assets are settled and handed to
 * a GameHarness, which sets up the engine and display. After that the SDK bridge starts, the
 * scenes are registered, and the loop steps the engine until a quit request or the frame limit.
 * Failures leave by a plain return, which destroys the harness, while a completed run ends in
 * FinishRun.
 */
#include "app/GameApp.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "app/AppOptions.h"
#include "app/DrawScenes.h"
#include "app/GameHarness.h"
#include "app/Scenes.h"
#include "app/SdkBridges.h"
#include "engine/core/AllocatorPolicy.h"
#include "engine/core/Log.h"
#include "engine/input/InputScript.h"
#include "engine/io/BackgroundWrites.h"
#include "engine/io/DataDirectory.h"
#include "engine/io/Device.h"
#include "engine/io/Resources.h"
#include "foundation/GameConfig.h"
#include "sdk/desktop/DesktopSdk.h"
#include "sdk/desktop/DesktopSdkSettings.h"

namespace {
// Asks Linux for the running binary's real path, which holds even when the program was found
// through PATH or a symlink. Where that link cannot be read, argv[0] is made absolute against the
// current directory.
std::filesystem::path ExecutablePath(const char* pArgv0) {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::absolute(pArgv0) : self;
}

#if defined(__SANITIZE_ADDRESS__)
#define QB_KEEP_TEARDOWN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || __has_feature(thread_sanitizer)
// The feature test sits in its own nested condition because a preprocessor without __has_feature
// could not parse the call form.
#define QB_KEEP_TEARDOWN 1
#endif
#endif

// Ends the run: once the background writer has put the last frame's saves and settings on disk (the SDK's event log
// is written by each event), freeing the scene, pictures, fonts and devices only costs time; the system takes them
// back. A sanitized build tears everything down so that its leak check still sees every block.
int FinishRun(int pCode) {
    // Must come before the exit below: std::_Exit runs no destructors and no atexit handlers, so
    // writes still queued would be lost.
    engine::BackgroundWrites::Flush();
#if !defined(QB_KEEP_TEARDOWN)
    // std::_Exit need not flush buffered output either, so the C++ and C streams are emptied by
    // hand.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(pCode);
#else
    return pCode;
#endif
}
} // namespace

int RunGameApp(int argc, char** argv) {
    engine::UseFixedMappingThreshold();
    AppOptions options = AppOptions::Parse(std::vector<std::string>(argv + 1, argv + argc));
    if (!options.error.empty()) {
        std::cerr << "quenbrollet: " << options.error << "\n" << AppOptions::Usage();
        // The same code that ChooseSdkBridge gives for an unknown bridge name: the command line is
        // at fault.
        return 64;
    }
    if (options.help) {
        std::cout << AppOptions::Usage();
        return 0;
    }
    // A bridge named on the command line is settled here, before the harness opens a display; one
    // named in sdk.json has to wait until the data directory is known.
    if (!options.sdk.empty()) {
        std::string error;
        if (int code = ChooseSdkBridge(options.sdk, error); code != 0) {
            std::cerr << "quenbrollet: " << error << "\n";
            // Usage helps only with a mistyped name; code 2 means the name is known but the bridge
            // is not in this build.
            if (code == 64) std::cerr << AppOptions::Usage();
            return code;
        }
    }
    // Set before StartSdkBridge asks for the bridge instance.
    DesktopSdk::SetOptions({options.sdkEvents, options.userSource, options.storeFile});
    if (options.debug) GameConfig::SetDebugBuild(true);
    try {
        if (!options.language.empty())
            engine::Device::SetLanguageOverride(engine::Device::ParseLanguageCode(options.language));

        HarnessOptions harnessOptions;
        harnessOptions.assets = options.assetsDir.empty() ? engine::Resources::DefaultRoot(ExecutablePath(argv[0]))
                                                          : std::filesystem::path(options.assetsDir);
        // The game's own configuration, level table and level objects over the shared assets.
        harnessOptions.game = options.game;
        harnessOptions.dataDir = options.dataDir;
        if (harnessOptions.dataDir.empty()) {
            harnessOptions.dataDir = engine::DataDirectory::DefaultPath();
            // Any game but "erase" gets a sibling folder, so the games' records stay apart: with
            // "draw", a default of /data/save becomes /data/quenbrollet-draw. A directory given by
            // option is used as it is.
            if (options.game != "erase")
                harnessOptions.dataDir = harnessOptions.dataDir.parent_path() / ("quenbrollet-" + options.game);
        }
        // Without a window the same code runs on a fixed step unless real time is asked for.
        harnessOptions.fixedStep = options.headless && !options.realtime;
        harnessOptions.display.headless = options.headless;
        harnessOptions.display.width = options.windowWidth;
        harnessOptions.display.height = options.windowHeight;
        if (options.sdk.empty()) {
            // Without --sdk the data directory's sdk.json may name the bridge.
            std::string bridge = DesktopSdkSettings::Load(harnessOptions.dataDir).sdk;
            std::string error;
            if (int code = ChooseSdkBridge(bridge, error); code != 0) {
                std::cerr << "quenbrollet: sdk.json: " << error << "\n";
                return code;
            }
        }
        // The constructor sets the data directory and resource root that the log lines below read
        // back, and opens the display.
        GameHarness harness(harnessOptions);
        engine::Engine& engine = harness.GetEngine();
        if (std::string error; !StartSdkBridge(error)) {
            engine::Log::Error(error);
            return 2;
        }
        engine::Log::Info("Data directory: " + engine::DataDirectory::Get().string());
        engine::Log::Info("Assets: " + engine::Resources::Root().string());
        if (!harness.IsOpen()) {
            engine::Log::Error("The screen cannot be opened");
            return 1;
        }
        engine::Display& display = *harness.GetDisplay();
        if (!options.inputScript.empty()) {
            auto script = engine::InputScript::LoadFile(options.inputScript);
            if (!script) return 1;
            display.SetInputScript(std::move(*script));
        }

        // Any name other than "draw" gets the erase controller.
        RegisterGameScenes(engine, options.game == "draw" ? GameKind::Draw : GameKind::Erase);
        // The save root is the assets option itself, not the resolved default, so without that
        // option the editor refuses to save.
        if (options.editor) RegisterDrawEditorScene(engine, options.assetsDir);
        engine.Scenes().LoadSceneNow(options.editor ? kDrawEditorScene : "Boot");
        // A negative limit never stops the loop; a limit of 3 runs frame 0, 1 and 2.
        for (long frame = 0; !engine.QuitRequested() && (options.frames < 0 || frame < options.frames); ++frame) {
            engine.Step();
            // Screenshot numbers count finished frames from 1, so an entry for 3 is taken when
            // frame is 2. Entries past the last frame are never taken.
            for (auto& [at, file] : options.screenshotsAt)
                if (at == frame + 1 && !display.SaveScreenshot(file)) return 1;
        }
        if (!options.screenshot.empty() && !display.SaveScreenshot(options.screenshot)) return 1;
        // In an ordinary build this call does not return, so the harness's destructor runs only in
        // sanitized builds.
        return FinishRun(engine.ExitCode());
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Fatal: ") + e.what());
        return 1;
    }
}
