#include "app/Scenes.h"

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "foundation/GameLogic.h"
#include "foundation/InitLogic.h"
#include "puzzles/PuzzleErasePart.h"
#include "ui/MMOLevelBar.h"
#include "ui/PanelGame.h"
#include "ui/PanelLoading.h"
#include "ui/PanelTips.h"
#include "ui/PanelTopBar.h"
#include "ui/UIManager.h"

using engine::SceneObject;

namespace {

template <class T>
T* AddPanel(SceneObject* pRoot, const char* pName, bool pActive) {
    SceneObject* object = SceneObject::Create(pName, pRoot);
    object->SetActive(pActive);
    return object->AddComponent<T>();
}

void BuildBootScene() { SceneObject::Create("InitLogic")->AddComponent<InitLogic>(); }

void BuildGameScene() {
    SceneObject* puzzleObject = SceneObject::Create("PuzzleErase");
    auto* puzzle = puzzleObject->AddComponent<PuzzleErasePart>();
    SceneObject* winFx = SceneObject::Create("WinFx", puzzleObject);
    puzzle->mWinFx = winFx;

    SceneObject* uiRoot = SceneObject::Create("UIRoot");
    uiRoot->SetLayer(engine::Layers::UI);
    uiRoot->AddComponent<UIManager>();
    auto* game = AddPanel<PanelGame>(uiRoot, "PanelGame", false);
    SceneObject* bar = SceneObject::Create("LevelBar", game->Owner());
    bar->SetActive(false);
    game->mLevelBar = bar->AddComponent<MMOLevelBar>();
    AddPanel<PanelTopBar>(uiRoot, "PanelTopBar", false);
    AddPanel<PanelLoading>(uiRoot, "PanelLoading", false);
    AddPanel<PanelTips>(uiRoot, "PanelTips", false);

    // Started last: GameLogic's start runs after the scene's objects exist.
    SceneObject::Create("GameLogic")->AddComponent<GameLogic>()->mPuzzleGame = puzzle;
}

} // namespace

void RegisterGameScenes(engine::Engine& pEngine) {
    pEngine.Scenes().Register("Boot", BuildBootScene);
    pEngine.Scenes().Register("Game", BuildGameScene);
}
