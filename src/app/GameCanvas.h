// The game scene's UI canvas: the UI manager and every panel, from the view file "View/GameCanvas".
#pragma once

namespace engine {
class Camera;
class SceneObject;
} // namespace engine

// The canvas's view file; it lists the panels' files in drawing order.
constexpr const char* kGameCanvasView = "View/GameCanvas";

// Builds the canvas drawn by pCamera (call while the world's lifecycle is suspended, so that everything is wired up
// before the first component is created). Throws when the view files cannot be built (the reason is logged).
engine::SceneObject* BuildGameCanvas(engine::Camera* pCamera);
