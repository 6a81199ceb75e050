// Plays an erase level headless through the real game scene and checks that it is fair: the cover's
// area wins, a stroke beside it or over half of it fails.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class Engine;
}

struct EraseStrokeOutcome {
    std::string stroke; // "beside", "half", "cover"
    bool won = false;
    float coverProgress = 0;
};

struct EraseLevelReport {
    int levelNumber = 0;
    int levelId = 0;
    bool built = false;
    std::string problem; // empty when the level is sound
    std::vector<EraseStrokeOutcome> strokes;
};

// Reference points (canvas units, top-left origin) of a zigzag that sweeps a rectangle of picture pixels
// of the level's cover, rows pRowStep apart.
std::vector<engine::Vec2> CoverZigzag(engine::Rect pPixels, float pRowStep, float pColumnStep);

// Runs level number pLevel of the erase game in pEngine, which has a headless display open and the game
// scenes registered; the records must live in a throw-away data directory.
EraseLevelReport CheckEraseLevel(engine::Engine& pEngine, int pLevel);
