// Builders of the game's scenes: the boot scene and "Game".
#pragma once

namespace engine {
class Engine;
}

void RegisterGameScenes(engine::Engine& pEngine);
