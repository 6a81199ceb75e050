// The erase controller: builds the erase level, judges each stroke, plays the win to the result.
#pragma once

#include "puzzles/PuzzleBase.h"

class PuzzleErasePart : public PuzzleBase {
    QB_COMPONENT(PuzzleErasePart, "PuzzleErasePart")
public:
    float mDoneRatio = 0.9f;

    void InitGame() override;
    void ToNext();
};
