// A headless run of the game for tools: fixed-step engine, headless display, throw-away data directory.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/render/Display.h"

// While it lives, the resources come from pAssets with the game's overlay (pAssets/Games/<game>), the records
// live in a fresh temporary folder (removed at the end), and the game's records and module instances start anew.
class HeadlessSession {
public:
    HeadlessSession(const std::filesystem::path& pAssets, const std::string& pGame);
    ~HeadlessSession();
    HeadlessSession(const HeadlessSession&) = delete;
    HeadlessSession& operator=(const HeadlessSession&) = delete;

    bool IsOpen() const { return mDisplay && mDisplay->IsOpen(); }
    engine::Engine& GetEngine() { return *mEngine; }
    engine::Display& GetDisplay() { return *mDisplay; }
    void Step(int pFrames = 1);

    // Where the lift of a stroke falls: in a frame after the last moves, or in the same frame as them.
    enum class Lift { OwnFrame, WithLastMoves };
    // One finger stroke through injected input along reference points (canvas units, origin top-left): down at
    // the first, moves at most pStep apart (pMovesPerFrame a frame), up at the last; then the frame of the up and
    // one more run, so the stroke has been reported.
    void PlayStroke(const std::vector<engine::Vec2>& pReference, float pStep = 3, int pMovesPerFrame = 6,
                    Lift pLift = Lift::OwnFrame);

private:
    std::filesystem::path mDataDir;
    std::unique_ptr<engine::Engine> mEngine;
    std::unique_ptr<engine::Display> mDisplay;
};

// A world point as a reference point, through the main camera.
engine::Vec2 WorldToReference(engine::Vec3 pWorld);
