// make-draw-levels: builds the draw game's level objects from the level pictures and records each hint path by
// drawing the solved picture's answer line in the draw-level editor.
#pragma once

#include <filesystem>
#include <ostream>
#include <vector>

struct MakeDrawOptions {
    std::filesystem::path assets; // reads Image/LevelDraw/, writes Games/draw/LevelDraw/
    std::vector<int> ids;         // level ids to make; empty: every level of Image/LevelDraw/levels.json
};

// Prints a line per level; returns the number of levels that could not be made.
int MakeDrawLevels(const MakeDrawOptions& pOptions, std::ostream& pOut);
