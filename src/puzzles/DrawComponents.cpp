#include "puzzles/DrawComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/AlphaGroup.h"
#include "engine/ui/CircleCollider.h"
#include "engine/ui/Image.h"
#include "engine/ui/LineRenderer.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "puzzles/DrawGuide.h"
#include "puzzles/LevelDrawPart.h"
#include "puzzles/LineDrawer.h"
#include "puzzles/PuzzleDrawPart.h"
#include "puzzles/RiddleText.h"
#include "puzzles/editor/DrawLevelEditor.h"

void RegisterDrawComponents() {
    using engine::ComponentRegistry;
    ComponentRegistry::Register<engine::RectTransform>();
    ComponentRegistry::Register<engine::Image>();
    ComponentRegistry::Register<engine::Text>();
    ComponentRegistry::Register<engine::AlphaGroup>();
    ComponentRegistry::Register<engine::CircleCollider>();
    ComponentRegistry::Register<engine::LineRenderer>();
    ComponentRegistry::Register<engine::ParticleSystem>();
    ComponentRegistry::Register<LevelDrawPart>();
    ComponentRegistry::Register<RiddleText>();
    ComponentRegistry::Register<DrawGuide>();
    ComponentRegistry::Register<LineDrawer>();
    ComponentRegistry::Register<PuzzleDrawPart>();
    ComponentRegistry::Register<DrawLevelEditor>();
}
