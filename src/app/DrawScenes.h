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

// The level canvas (a camera canvas drawn under the game's UI canvas): the drawing area over the picture frame
// (1080x1080 canvas units at the centre of the screen, world origin at its centre), holding the level container,
// then the stroke's line and the pencil dust; the win effect over it.
struct DrawPlayArea {
    engine::SceneObject* canvas = nullptr;
    LineDrawer* drawer = nullptr;
    engine::SceneObject* levelContainer = nullptr;
    engine::SceneObject* winFx = nullptr;
};

// Build while the world's lifecycle is suspended; the caller resumes it for the returned roots.
DrawPlayArea BuildDrawPlayArea();
// A screen-space overlay canvas with the pencil (hidden); returns the pencil icon, whose parent follows the finger.
engine::Image* BuildPencilCanvas();

// The draw controller of the game scene with its play area and pencil.
PuzzleBase* BuildDrawPuzzle();
// The draw game's riddle belongs to its level object: the game screen's riddle banner goes.
void HideGameScreenRiddle(engine::SceneObject* pUiRoot);

// The editor scene "DrawEditor"; saving writes into pSaveRoot (empty: saving is refused).
constexpr const char* kDrawEditorScene = "DrawEditor";
void RegisterDrawEditorScene(engine::Engine& pEngine, const std::filesystem::path& pSaveRoot);
