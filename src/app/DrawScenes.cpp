/*
 * Builds the draw game's scene parts by instantiating view files and wiring the objects found in
 * them, by path, into component fields. BuildDrawPlayArea and BuildPencil supply the pieces that
 * BuildDrawPuzzle hands to the game scene's controller. The editor scene takes its play area from
 * its own view and shares only the pencil. The wiring relies on the world's lifecycle being
 * suspended: BuildDrawEditorScene suspends and resumes it itself, while BuildDrawPuzzle leaves
 * that to its caller.
 */
#include "app/DrawScenes.h"

#include <stdexcept>
#include <string>

#include "app/ViewFiles.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/io/Prefab.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/Text.h"
#include "puzzles/DrawComponents.h"
#include "puzzles/PuzzleDrawPart.h"
#include "puzzles/editor/DrawLevelEditor.h"

using namespace engine;

namespace {
constexpr Color kPaper{1.0f, 0.973f, 0.906f, 1.0f}; // #FFF8E7

SceneObject* MainCamera() {
    SceneObject* object = SceneObject::Create("Main Camera");
    object->transform().localPosition = {0, 0, -10};
    object->AddComponent<Camera>()->SetBackgroundColor(kPaper);
    return object;
}

// "Confetti" {"color": [r, g, b, a], "seed": n}: one burst of falling pieces of that colour, the same every time.
void BuildConfetti(SceneObject& pObject, const nlohmann::json& pArgs) {
    // A missing "color" yields a null value, which the array check below turns into the same error
    // as a malformed one. The reference keeps the returned temporary alive.
    const nlohmann::json& color = pArgs.value("color", nlohmann::json());
    if (!color.is_array() || color.size() != 4 ||
        !std::all_of(color.begin(), color.end(), [](auto& c) { return c.is_number(); }))
        throw std::invalid_argument("\"color\" must be [r, g, b, a]");
    // Only an unsigned number passes, so -1 and 1.5 are both refused before the conversion to
    // uint32_t.
    if (!pArgs.contains("seed") || !pArgs["seed"].is_number_unsigned())
        throw std::invalid_argument("\"seed\" must be a whole number");
    auto* confetti = pObject.AddComponent<ParticleSystem>();
    confetti->SetStartColor(
        {color[0].get<float>(), color[1].get<float>(), color[2].get<float>(), color[3].get<float>()});
    // With the emission rate at zero, these 18 pieces are all that appear in a play.
    confetti->SetBurst(18);
    confetti->SetEmissionRate(0);
    confetti->SetStartSpeed(10);
    confetti->SetSpeedSpread(0.5f);
    confetti->SetStartSize(0.28f);
    confetti->SetEndSizeFactor(0.5f);
    confetti->SetStartLifetime(1.2f);
    confetti->SetGravity({0, -9, 0});
    // Nobody has to start the effect: activating its object is enough.
    confetti->SetPlayOnEnable(true);
    confetti->SetSeed(pArgs["seed"].get<uint32_t>());
}
} // namespace

void RegisterDrawViewBuilders() { Prefab::RegisterBuilder("Confetti", BuildConfetti); }

// The builder is registered before the view is instantiated, so that a view naming "Confetti" can
// be built.
DrawPlayArea BuildDrawPlayArea(SceneObject* pCanvas) {
    RegisterDrawViewBuilders();
    SceneObject* root = InstantiateView(kDrawPlayAreaView, pCanvas);
    root->SetSiblingIndex(0);
    DrawPlayArea area;
    area.drawer = ComponentAt<LineDrawer>(*root, "DrawArea");
    area.levelContainer = ObjectAt(*root, "DrawArea/CtnLevel");
    area.winFx = ObjectAt(*root, "WinFx");
    return area;
}

// Returns the icon, not the view's root; BuildDrawEditorScene reaches the part that moves through
// the icon's parent.
Image* BuildPencil(SceneObject* pOverlay) {
    SceneObject* pencil = InstantiateView(kPencilView, pOverlay);
    return ComponentAt<Image>(*pencil, "ImgPencilIcon");
}

PuzzleBase* BuildDrawPuzzle(SceneObject* pUiRoot, SceneObject* pOverlay) {
    DrawPlayArea area = BuildDrawPlayArea(pUiRoot);
    SceneObject* puzzleObject = SceneObject::Create("PuzzleDraw");
    auto* puzzle = puzzleObject->AddComponent<PuzzleDrawPart>();
    puzzle->mCtnLevel = area.levelContainer;
    puzzle->mWinFx = area.winFx;
    puzzle->mDrawer = area.drawer;
    puzzle->mImgPencilIcon = BuildPencil(pOverlay);
    // A panel that the canvas does not have is skipped without an error.
    for (const char* name : {"PanelGame/RiddleBanner", "PanelGame/TxtTip"})
        if (SceneObject* object = pUiRoot->Find(name)) object->SetActive(false);
    return puzzle;
}

namespace {
// The lifecycle is suspended after the camera is made and before the view is instantiated, so no
// component of the view, overlay or editor starts with its fields still unset.
void BuildDrawEditorScene(const std::filesystem::path& pSaveRoot) {
    RegisterDrawComponents();
    RegisterDrawViewBuilders();
    World& world = Engine::Get().GetWorld();
    MainCamera();
    world.SuspendLifecycle();
    SceneObject* ui = InstantiateView(kDrawEditorView, nullptr);
    SceneObject* overlay = SceneObject::Create("OverlayCanvas");
    overlay->SetLayer(Layers::UI);
    auto* overlayCanvas = overlay->AddComponent<Canvas>();
    overlayCanvas->SetMode(Canvas::RenderMode::ScreenSpaceOverlay);
    // Same sort order as the game scene's overlay, to keep the pencil above the editor's canvas.
    overlayCanvas->SetSortOrder(100);
    Image* pencil = BuildPencil(overlay);

    auto* editor = SceneObject::Create("DrawLevelEditor")->AddComponent<DrawLevelEditor>();
    // The editor moves the icon's parent, so the icon keeps its own offset from the finger.
    editor->mTransPencil = pencil->Owner()->Parent();
    editor->mIpfLevel = ComponentAt<InputField>(*ui, "IpfLevel");
    editor->mBtnLast = ComponentAt<Button>(*ui, "BtnLast");
    editor->mBtnLoad = ComponentAt<Button>(*ui, "BtnLoad");
    editor->mBtnNext = ComponentAt<Button>(*ui, "BtnNext");
    editor->mBtnSave = ComponentAt<Button>(*ui, "BtnSave");
    editor->mTxtStatus = ComponentAt<Text>(*ui, "TxtStatus");
    editor->mSaveRoot = pSaveRoot;
    editor->mDrawer = ComponentAt<LineDrawer>(*ui, "DrawPlayArea/DrawArea");
    editor->mCtnLevel = ObjectAt(*ui, "DrawPlayArea/DrawArea/CtnLevel");

    // Every field is set by now. The view is resumed first, then the overlay and the editor's
    // object, which lie outside the view, are refreshed one by one.
    world.ResumeLifecycle(ui);
    world.RefreshLifecycle(*overlay);
    world.RefreshLifecycle(*editor->Owner());
}
} // namespace

// The save root is captured by value because the builder runs later, when the scene is loaded.
void RegisterDrawEditorScene(Engine& pEngine, const std::filesystem::path& pSaveRoot) {
    pEngine.Scenes().Register(kDrawEditorScene, [pSaveRoot] { BuildDrawEditorScene(pSaveRoot); });
}
