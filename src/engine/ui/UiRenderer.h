// Draws a root canvas: its elements depth-first (children after parents), with alpha groups and masks.
#pragma once

namespace engine {

class Canvas;
class DrawTarget;

void DrawCanvas(Canvas& pCanvas, DrawTarget& pTarget);

} // namespace engine
