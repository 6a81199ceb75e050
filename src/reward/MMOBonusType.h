// Kinds of the reward module's bonus pop-up.
#pragma once

namespace MMO {
enum class MMOBonusType { LevelProgress = 0, PerfectPass = 1, Bubble = 2 };
}
