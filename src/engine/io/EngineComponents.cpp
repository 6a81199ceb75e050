/*
 * Registers component types with ComponentRegistry, which the prefab builder asks for a new
 * component by type name. It has to run before the first prefab that uses one of these types is
 * built: a type the registry does not know makes the whole prefab fail.
 */
#include "engine/io/EngineComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/erase/MaskEraser.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/AlphaGroup.h"
#include "engine/ui/Animator.h"
#include "engine/ui/BackdropCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CircleCollider.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LineRenderer.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

// A new component type needs its header above and a line here. Without the line its code still
// compiles, and the gap shows only when a prefab names the type.
void RegisterEngineComponents() {
    ComponentRegistry::Register<AlphaGroup>();
    ComponentRegistry::Register<Animator>();
    ComponentRegistry::Register<BackdropCache>();
    ComponentRegistry::Register<Button>();
    ComponentRegistry::Register<Camera>();
    ComponentRegistry::Register<Canvas>();
    ComponentRegistry::Register<CircleCollider>();
    ComponentRegistry::Register<EraseProgressMeter>();
    ComponentRegistry::Register<Image>();
    ComponentRegistry::Register<InputField>();
    ComponentRegistry::Register<LineRenderer>();
    ComponentRegistry::Register<Mask>();
    ComponentRegistry::Register<MaskEraser>();
    ComponentRegistry::Register<ParticleSystem>();
    ComponentRegistry::Register<RectTransform>();
    ComponentRegistry::Register<SpriteRenderer>();
    ComponentRegistry::Register<Text>();
}

} // namespace engine
