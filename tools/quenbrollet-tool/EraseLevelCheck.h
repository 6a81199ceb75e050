// Plays an erase level headless through the real game scene and checks that it is fair: the cover's
// area wins and leaves every decoy (a wrong part) nearly untouched, a stroke beside it or over half of it fails,
// and on levels with decoys the cover with any one decoy, or a scribble over the whole picture, fails.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"

class PuzzleErasePart;
namespace engine {
class Engine;
class EraseMask;
class MaskEraser;
} // namespace engine

struct EraseStrokeOutcome {
    std::string stroke; // "beside", "half", "picture", "cover+decoy1"..., "cover", "cover-lift"
    bool won = false;
    float coverProgress = 0;
    float decoyProgress = 0; // the most erased decoy's highest fraction during the stroke
};

struct EraseLevelReport {
    int levelNumber = 0;
    int levelId = 0;
    bool built = false;
    int decoys = 0;      // wrong parts of the level
    std::string problem; // empty when the level is sound
    std::vector<EraseStrokeOutcome> strokes;
};

// The cover's counted area in picture pixels: the bounds of the pixels whose picture alpha reaches the progress
// cut-off; empty when there are none.
engine::Rect CoverBounds(const engine::EraseMask& pMask);

// Reference points (canvas units, top-left origin) of a zigzag that sweeps a rectangle of picture pixels
// of the level's cover, rows pRowStep apart.
std::vector<engine::Vec2> CoverZigzag(engine::Rect pPixels, float pRowStep, float pColumnStep);

// Reference points of a zigzag that follows the counted pixels of one part row by row (each row from its first to
// its last counted pixel), rows pRowStep apart: unlike a sweep of the bounds, it keeps off whatever lies beside the
// part. Empty when the part has no counted pixel.
std::vector<engine::Vec2> PartSweep(const engine::EraseMask& pMask, float pRowStep, float pColumnStep);

// Reference points (canvas units, top-left origin) of pixels of one part's picture.
std::vector<engine::Vec2> PixelsToReference(engine::MaskEraser& pCard, const std::vector<engine::Vec2>& pPixels);

// One stroke through the reference points pPath over the puzzle's level, through injected input as PlayCoverStroke
// does. True when it won the level; pPeaks receives each erasable part's highest erased fraction during the
// stroke, in part order.
bool PlayPartStroke(engine::Engine& pEngine, PuzzleErasePart& pPuzzle, const std::vector<engine::Vec2>& pPath,
                    bool pLiftWithLastHalf, std::vector<float>& pPeaks);

// One zigzag stroke (CoverZigzag, rows 0.4 brush diameters apart) over pixels of the cover of the puzzle's level,
// through injected input: a move a frame and the lift in a frame of its own, or with pLiftWithLastHalf the second
// half of the moves and the lift in one frame. True when it won the level; pProgress receives the cover's highest
// erased fraction during the stroke.
bool PlayCoverStroke(engine::Engine& pEngine, PuzzleErasePart& pPuzzle, engine::Rect pPixels, bool pLiftWithLastHalf,
                     float& pProgress);

// Runs level number pLevel of the erase game in pEngine, which has a headless display open and the game
// scenes registered; the records must live in a throw-away data directory.
EraseLevelReport CheckEraseLevel(engine::Engine& pEngine, int pLevel);
