// Plays an erase level headless through the real game scene and checks that it is fair: the cover's
// area wins, a stroke beside it or over half of it fails.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"

class PuzzleErasePart;
namespace engine {
class Engine;
class EraseMask;
} // namespace engine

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

// The cover's counted area in picture pixels: the bounds of the pixels whose picture alpha reaches the progress
// cut-off; empty when there are none.
engine::Rect CoverBounds(const engine::EraseMask& pMask);

// Reference points (canvas units, top-left origin) of a zigzag that sweeps a rectangle of picture pixels
// of the level's cover, rows pRowStep apart.
std::vector<engine::Vec2> CoverZigzag(engine::Rect pPixels, float pRowStep, float pColumnStep);

// One zigzag stroke (CoverZigzag, rows 0.4 brush diameters apart) over pixels of the cover of the puzzle's level,
// through injected input: a move a frame and the lift in a frame of its own, or with pLiftWithLastHalf the second
// half of the moves and the lift in one frame. True when it won the level; pProgress receives the cover's highest
// erased fraction during the stroke.
bool PlayCoverStroke(engine::Engine& pEngine, PuzzleErasePart& pPuzzle, engine::Rect pPixels, bool pLiftWithLastHalf,
                     float& pProgress);

// Runs level number pLevel of the erase game in pEngine, which has a headless display open and the game
// scenes registered; the records must live in a throw-away data directory.
EraseLevelReport CheckEraseLevel(engine::Engine& pEngine, int pLevel);
