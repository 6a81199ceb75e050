/*
 * Fills the component registry for draw levels, the engine's own components first and the draw
 * puzzle's after them. It has to run before a draw level is loaded, and a new component type named
 * in level files needs a line here.
 */
#include "puzzles/DrawComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/io/EngineComponents.h"
#include "puzzles/DrawGuide.h"
#include "puzzles/LevelDrawPart.h"
#include "puzzles/LineDrawer.h"
#include "puzzles/PuzzleDrawPart.h"
#include "puzzles/RiddleText.h"
#include "puzzles/editor/DrawLevelEditor.h"

void RegisterDrawComponents() {
    engine::RegisterEngineComponents();
    using engine::ComponentRegistry;
    ComponentRegistry::Register<LevelDrawPart>();
    ComponentRegistry::Register<RiddleText>();
    ComponentRegistry::Register<DrawGuide>();
    ComponentRegistry::Register<LineDrawer>();
    ComponentRegistry::Register<PuzzleDrawPart>();
    ComponentRegistry::Register<DrawLevelEditor>();
}
