// Draws a root canvas: its elements depth-first (children after parents), with alpha groups and masks.
#pragma once

namespace engine {

class Canvas;
class DrawTarget;
class SceneObject;

// A frame drawn in two halves around one object (a backdrop): what is drawn up to and including the object's own
// graphics, and what is drawn after them (its children and everything later).
struct SplitPass {
    const SceneObject* backdrop = nullptr;
    bool drawBefore = true;
    bool drawAfter = true;
    // Set once the backdrop's own graphics have been passed.
    bool passed = false;
};

void DrawCanvas(Canvas& pCanvas, DrawTarget& pTarget, SplitPass* pSplit = nullptr);

} // namespace engine
