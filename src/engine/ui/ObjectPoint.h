// Where an object is on screen, by its path: the reference point at the centre of its rectangle (for scripted and
// test input that presses elements by path rather than by coordinates).
#pragma once

#include <optional>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {

class SceneObject;

// "UIRoot/PanelGame/BtnSettings": the first part names a root object of the current world, the rest a path below
// it. None when no such object exists.
SceneObject* FindObjectByPath(std::string_view pPath);

// The centre of the object's rectangle as a reference point (canvas units from the top-left, y down; see
// InputScript), through the canvas that draws it. None when the object has no rectangle or is not on a
// canvas.
std::optional<Vec2> ReferenceCentreOf(SceneObject& pObject);

} // namespace engine
