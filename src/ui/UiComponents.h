// Registers the game interface's components by type name, so that level files and prefabs can name them.
#pragma once

// The panels and their manager, the localised labels and images, the level bar, the small widgets, the
// world-following label base and the animator the press animation drives. Safe to call more than once.
void RegisterUiComponents();
