// Draws one frame of the world: the main camera's background, world renderers, then the canvases.
#pragma once

namespace engine {

class DrawTarget;
class FrameDamage;
class World;

// Runs the UI layout pass, clears to the main camera's background (black without a camera), draws the world
// renderers by sorting order through the main camera, then every root canvas in drawing order.
// With pDamage (and the target's frame pixels known), the frame is recorded first and only what differs from the
// frame drawn last with the same pDamage is drawn again: the target must still hold that frame's pixels.
void RenderScene(World& pWorld, DrawTarget& pTarget, FrameDamage* pDamage = nullptr);

} // namespace engine
