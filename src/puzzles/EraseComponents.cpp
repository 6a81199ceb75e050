/*
 * Enters the erase game's own component types, but not the engine's, in the component registry. A
 * new type named in erase level files needs a line here and must be registered before loading.
 */
#include "puzzles/EraseComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "puzzles/ErasablePicture.h"
#include "puzzles/Eraser.h"
#include "puzzles/GuideHand.h"
#include "puzzles/LevelErasePart.h"
#include "puzzles/PuzzleErasePart.h"

void RegisterEraseComponents() {
    engine::ComponentRegistry::Register<ErasablePicture>();
    engine::ComponentRegistry::Register<Eraser>();
    engine::ComponentRegistry::Register<GuideHand>();
    engine::ComponentRegistry::Register<LevelErasePart>();
    engine::ComponentRegistry::Register<PuzzleErasePart>();
}
