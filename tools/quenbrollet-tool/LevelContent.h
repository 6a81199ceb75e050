// Checks of a level's data before it is played: its riddle in every language the level table has, and every
// picture it names, present and readable.
#pragma once

#include <string>
#include <vector>

// Problems of one riddle text ("" text, over the text cap); empty when it is sound. pColumn names it.
std::vector<std::string> RiddleProblems(const std::string& pColumn, const std::string& pText);

// Problems of one picture resource path: missing, or not a picture the game can read.
std::vector<std::string> PictureProblems(const std::string& pPath);

// The erase level of that id: its Table/TableLevel row with each riddle column, its level object of its own when
// it has one (readable, with a LevelErasePart), and the pictures "idle", "win" and one per erasable part ("erase1"
// for the shared object). The table itself missing is one problem.
std::vector<std::string> EraseLevelContentProblems(int pLevelId);

// The draw level object of that id: its riddle text (the object "TxtRiddle") and each language of its RiddleText,
// every text within the cap, every picture its components name.
std::vector<std::string> DrawLevelContentProblems(int pLevelId);

// The longest level list the validator plays.
inline constexpr size_t kMaxValidatedLevels = 10000;
