// The game scene's UI canvas: the UI manager and every panel, laid out with their art.
#pragma once

namespace engine {
class Camera;
class SceneObject;
} // namespace engine

engine::SceneObject* BuildGameCanvas(engine::Camera* pCamera);
