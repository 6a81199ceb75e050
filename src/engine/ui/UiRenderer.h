// Draws a root canvas: its elements depth-first (children after parents), with alpha groups and masks.
#pragma once

namespace engine {

class Canvas;
class DrawTarget;
class SceneObject;

// A frame drawn in parts around one object (a backdrop): what is drawn before the object's own graphics, those
// graphics, and what is drawn after them (its children and everything later).
struct SplitPass {
    const SceneObject* backdrop = nullptr;
    bool drawBefore = true;
    bool drawOwn = true;
    bool drawAfter = true;
    // Set once the backdrop is reached (its own graphics come next).
    bool passed = false;
    // Nothing from this object on is drawn (none: the frame's end); stopped is set once it is reached.
    const SceneObject* stop = nullptr;
    bool stopped = false;
};

void DrawCanvas(Canvas& pCanvas, DrawTarget& pTarget, SplitPass* pSplit = nullptr);

} // namespace engine
