// Builders of the game's scenes: the boot scene and "Game".
#pragma once

namespace engine {
class Engine;
}

// Which puzzle the game scene holds; every level of a game is played by that one kind.
enum class GameKind { Erase, Draw };

void RegisterGameScenes(engine::Engine& pEngine, GameKind pKind = GameKind::Erase);
