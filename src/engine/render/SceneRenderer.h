// Draws one frame of the world: the main camera's background, world renderers, then the canvases.
#pragma once

namespace engine {

class DrawTarget;
class World;

// Runs the UI layout pass, clears to the main camera's background (black without a camera), draws the world
// renderers by sorting order through the main camera, then every root canvas in drawing order.
void RenderScene(World& pWorld, DrawTarget& pTarget);

} // namespace engine
