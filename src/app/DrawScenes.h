// The draw game's scene parts: the play area with its drawing area, the pencil, the draw controller, the editor.
#pragma once

#include <filesystem>

namespace engine {
class Engine;
class Image;
class SceneObject;
} // namespace engine

class LineDrawer;
class PuzzleBase;

// The play area, the first elements of a camera canvas so that everything else on it lies above: the drawing area
// over the picture frame (1080x1080 canvas units at the centre of the screen, world origin at its centre), holding
// the level container, then the stroke's line and the pencil dust; the win effect over it.
struct DrawPlayArea {
    LineDrawer* drawer = nullptr;
    engine::SceneObject* levelContainer = nullptr;
    engine::SceneObject* winFx = nullptr;
};

// The views' procedural pieces (the builder "Confetti" of the win confetti, which both games show).
void RegisterDrawViewBuilders();

// From the view file "View/DrawPlayArea", whose root goes first on the canvas. Build while the world's lifecycle is
// suspended; the caller resumes it for the canvas.
DrawPlayArea BuildDrawPlayArea(engine::SceneObject* pCanvas);
// The pencil (hidden; "View/Pencil") on a screen-space overlay canvas; returns the pencil icon, whose parent follows
// the finger.
engine::Image* BuildPencil(engine::SceneObject* pOverlay);

// The draw controller of the game scene: its play area under the game screen's panels on the UI canvas, its pencil
// on the overlay. The draw game's riddle belongs to its level object: the game screen's riddle banner goes.
PuzzleBase* BuildDrawPuzzle(engine::SceneObject* pUiRoot, engine::SceneObject* pOverlay);

// The editor scene "DrawEditor" (its screen: "View/DrawEditor"); saving writes into pSaveRoot (empty: saving is
// refused).
constexpr const char* kDrawEditorScene = "DrawEditor";
void RegisterDrawEditorScene(engine::Engine& pEngine, const std::filesystem::path& pSaveRoot);
