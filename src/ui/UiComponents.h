// Registers the game interface's components by type name, so that level files and prefabs can name them.
#pragma once

// The panels and their manager, the localised labels and images, the level bar, the small widgets and the
// world-following label base (the platform's own components, the animator among them, are registered by
// engine::RegisterEngineComponents). Safe to call more than once.
void RegisterUiComponents();
