#include "app/Scenes.h"

#include "app/DrawScenes.h"
#include "app/GameCanvas.h"
#include "app/SdkBridges.h"
#include "app/ViewFiles.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/io/EngineComponents.h"
#include "engine/render/Camera.h"
#include "engine/render/Fonts.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "foundation/PlayerData.h"
#include "foundation/flow/GameLogic.h"
#include "foundation/flow/InitLogic.h"
#include "puzzles/DrawComponents.h"
#include "puzzles/EraseComponents.h"
#include "puzzles/LevelErasePart.h"
#include "puzzles/PuzzleErasePart.h"
#include "ui/DebugLevelPages.h"
#include "ui/UiComponents.h"

using engine::SceneObject;

namespace {

constexpr engine::Color kPaper{1.0f, 0.973f, 0.906f, 1.0f}; // #FFF8E7
// The debug level picker's thumbnails of the draw game (the erase game's are the picker's default).
constexpr const char* kDrawThumbnailPath = "Image/LevelDraw/{0}/idle";

engine::Camera* BuildMainCamera() {
    SceneObject* object = SceneObject::Create("Main Camera");
    object->transform().localPosition = {0, 0, -10};
    auto* camera = object->AddComponent<engine::Camera>();
    camera->SetBackgroundColor(kPaper);
    return camera;
}

// Gets ready over the boot scene's frames what the game screen's first frames would otherwise do themselves: the
// text font's faces, one style a frame.
class BootWarmUp : public engine::Component {
    QB_COMPONENT(BootWarmUp, "BootWarmUp")
protected:
    void Update() override {
        if (mStyles < 2) engine::Fonts::WarmUp(mStyles++ == 1);
    }

private:
    int mStyles = 0;
};

void BuildBootScene() {
    BuildMainCamera();
    SceneObject* init = SceneObject::Create("InitLogic");
    init->AddComponent<InitLogic>();
    init->AddComponent<BootWarmUp>();
}

// A screen-space canvas over everything: the cursors that follow the finger live there.
SceneObject* BuildOverlayCanvas() {
    SceneObject* overlay = SceneObject::Create("OverlayCanvas");
    overlay->SetLayer(engine::Layers::UI);
    auto* canvas = overlay->AddComponent<engine::Canvas>();
    canvas->SetMode(engine::Canvas::RenderMode::ScreenSpaceOverlay);
    canvas->SetSortOrder(100);
    return overlay;
}

// The erase controller with its eraser: a see-through area over the picture that takes the strokes
// (drawn first on the canvas, so every button lies above it), the win confetti over the picture (as the draw game
// has it) and the cursor on the overlay.
PuzzleBase* BuildErasePuzzle(SceneObject* pUiRoot, SceneObject* pOverlay) {
    SceneObject* puzzleObject = SceneObject::Create("PuzzleErase");
    auto* puzzle = puzzleObject->AddComponent<PuzzleErasePart>();

    RegisterDrawViewBuilders();
    SceneObject* area = InstantiateView(kEraseAreaView, pUiRoot);
    area->SetSiblingIndex(0);
    SceneObject* confetti = InstantiateView(kWinConfettiView, pUiRoot);
    confetti->SetSiblingIndex(1);
    puzzle->mWinFx = confetti;
    auto* eraser = ComponentAt<Eraser>(*area, ".");
    eraser->mCtnEraser = InstantiateView(kEraserCursorView, pOverlay);
    puzzle->mEraser = eraser;
    return puzzle;
}

// The game scene's puzzle controller for the kind of game.
PuzzleBase* BuildPuzzle(GameKind pKind, SceneObject* pUiRoot, SceneObject* pOverlay) {
    if (pKind == GameKind::Draw) return BuildDrawPuzzle(pUiRoot, pOverlay);
    return BuildErasePuzzle(pUiRoot, pOverlay);
}

void BuildGameScene(GameKind pKind) {
    engine::World& world = engine::Engine::Get().GetWorld();
    engine::Camera* camera = BuildMainCamera();

    // The level's pictures decode on workers while the views are read and built.
    if (pKind == GameKind::Erase && PlayerData::Instance())
        LevelErasePart::DecodePicturesNow(PlayerData::Instance()->CurrentLevelID());
    // The canvases are wired up completely before any of their components is created.
    world.SuspendLifecycle();
    SceneObject* uiRoot = BuildGameCanvas(camera);
    if (pKind == GameKind::Draw)
        if (auto* picker = uiRoot->GetComponentInChildren<DebugLevelPages>(true))
            picker->mThumbnailPath = kDrawThumbnailPath;
    SceneObject* overlay = BuildOverlayCanvas();
    PuzzleBase* puzzle = BuildPuzzle(pKind, uiRoot, overlay);
    world.ResumeLifecycle(nullptr);
    world.RefreshLifecycle(*uiRoot);
    world.RefreshLifecycle(*overlay);
    world.RefreshLifecycle(*puzzle->Owner());

    // Started last: GameLogic's start runs after the scene's objects exist.
    SceneObject::Create("GameLogic")->AddComponent<GameLogic>()->mPuzzleGame = puzzle;
}

} // namespace

void RegisterGameScenes(engine::Engine& pEngine, GameKind pKind) {
    engine::RegisterEngineComponents();
    RegisterUiComponents();
    RegisterSdkComponents();
    RegisterEraseComponents();
    RegisterDrawComponents();
    pEngine.Scenes().Register("Boot", BuildBootScene);
    pEngine.Scenes().Register("Game", [pKind] { BuildGameScene(pKind); });
}
