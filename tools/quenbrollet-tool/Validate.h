// Level validation through the real puzzle code: every shipped level must be winnable and fair.
#pragma once

#include <filesystem>
#include <ostream>

struct ValidateOptions {
    std::filesystem::path assets; // the assets folder (its Games/<game>/ overlays are read too)
};

// Each checks every level of its game's level list, prints a line per level to pOut and returns the
// number of broken levels.
int ValidateEraseLevels(const ValidateOptions& pOptions, std::ostream& pOut);
int ValidateDrawLevels(const ValidateOptions& pOptions, std::ostream& pOut);
