// A headless run of the game for tools (the game harness with a throw-away data directory), with finger strokes.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/GameHarness.h"
#include "engine/core/Math.h"

// While it lives, the resources come from pAssets with the game's overlay (pAssets/Games/<game>), the records
// live in a fresh temporary folder (removed at the end), and the game's records and module instances start anew.
class HeadlessSession {
public:
    HeadlessSession(const std::filesystem::path& pAssets, const std::string& pGame);

    bool IsOpen() const { return mHarness.IsOpen(); }
    engine::Engine& GetEngine() { return mHarness.GetEngine(); }
    engine::Display& GetDisplay() { return *mHarness.GetDisplay(); }
    void Step(int pFrames = 1) { mHarness.Step(pFrames); }

    // Where the lift of a stroke falls: in a frame after the last moves, or in the same frame as them.
    enum class Lift { OwnFrame, WithLastMoves };
    // One finger stroke through injected input along reference points (canvas units, origin top-left): down at
    // the first, moves at most pStep apart (pMovesPerFrame a frame), up at the last; then the frame of the up and
    // one more run, so the stroke has been reported.
    // A stroke of more than kMaxStrokeMoves moves throws std::length_error before anything is played.
    void PlayStroke(const std::vector<engine::Vec2>& pReference, float pStep = 3, int pMovesPerFrame = 6,
                    Lift pLift = Lift::OwnFrame);
    static constexpr int kMaxStrokeMoves = 100000;

private:
    GameHarness mHarness;
};

// A world point as a reference point, through the main camera.
engine::Vec2 WorldToReference(engine::Vec3 pWorld);
