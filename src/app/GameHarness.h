// The frame a program or a test runs the game in: engine, display, data directory and assets root.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/render/Display.h"

struct HarnessOptions {
    // The resources root; empty: the current root stays.
    std::filesystem::path assets;
    // The game whose own assets (assets/Games/<game>) lie over the shared ones; empty: no overlay.
    std::string game;
    // The records' folder; empty: a fresh temporary folder, removed with the harness.
    std::filesystem::path dataDir;
    // Frames of a fixed 1/60 s (headless runs and tests); false: the wall clock.
    bool fixedStep = true;
    // Whether the display opens with the harness (OpenDisplay opens one later).
    bool openDisplay = true;
    engine::DisplayOptions display;
    // Forget every process-wide state (ResetProcessState) before and after: a fresh process each time.
    bool freshProcess = false;
};

class GameHarness {
public:
    explicit GameHarness(const HarnessOptions& pOptions = {});
    ~GameHarness();
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    engine::Engine& GetEngine() { return *mEngine; }
    // The open display; nullptr before OpenDisplay when the options left it closed.
    engine::Display* GetDisplay() { return mDisplay.get(); }
    bool IsOpen() const { return mDisplay && mDisplay->IsOpen(); }
    // Opens (or reopens) the display; a headless one runs on the dummy video and audio drivers.
    engine::Display& OpenDisplay(const engine::DisplayOptions& pOptions);
    const std::filesystem::path& DataDir() const { return mDataDir; }
    void Step(int pFrames = 1);

private:
    HarnessOptions mOptions;
    std::filesystem::path mDataDir;
    bool mOwnsDataDir = false;
    std::unique_ptr<engine::Engine> mEngine;
    std::unique_ptr<engine::Display> mDisplay;
};

// Forgets all process-wide state of the game, as a fresh process starts: the loaded records and their build
// identifier, the plain singletons, the reward module, the vibration manager, cached device facts and device
// overrides, test switches and class-wide flags; the game's seams are bound again. The component singletons
// live in the engine's world and end with it.
void ResetProcessState();
