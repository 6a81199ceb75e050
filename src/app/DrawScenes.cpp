#include "app/DrawScenes.h"

#include "app/UiBuilder.h"
#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LineRenderer.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/RectTransform.h"
#include "puzzles/DrawComponents.h"
#include "puzzles/PuzzleDrawPart.h"
#include "puzzles/editor/DrawLevelEditor.h"

using namespace engine;
using namespace ui_build;

namespace {
constexpr Color kInk{0.169f, 0.176f, 0.259f, 1};    // #2B2D42
constexpr Color kPaper{1.0f, 0.973f, 0.906f, 1.0f}; // #FFF8E7
constexpr float kPictureSize = 1080;
// The stroke is as wide as the solved pictures' answer line (22 canvas units), in world units.
constexpr float kStrokeWidth = 22.0f * 23.0f / 1920.0f;

SceneObject* MainCamera() {
    SceneObject* object = SceneObject::Create("Main Camera");
    object->transform().localPosition = {0, 0, -10};
    object->AddComponent<Camera>()->SetBackgroundColor(kPaper);
    return object;
}

ParticleSystem* AddConfetti(SceneObject* pParent, const std::string& pName, Vec2 pPos, Color pColor, uint32_t pSeed) {
    SceneObject* object = Node(pParent, pName, {pPos, {10, 10}});
    auto* confetti = object->AddComponent<ParticleSystem>();
    confetti->SetStartColor(pColor);
    confetti->SetBurst(18);
    confetti->SetEmissionRate(0);
    confetti->SetStartSpeed(10);
    confetti->SetSpeedSpread(0.5f);
    confetti->SetStartSize(0.28f);
    confetti->SetEndSizeFactor(0.5f);
    confetti->SetStartLifetime(1.2f);
    confetti->SetGravity({0, -9, 0});
    confetti->SetPlayOnEnable(true);
    confetti->SetSeed(pSeed);
    return confetti;
}
} // namespace

DrawPlayArea BuildDrawPlayArea(SceneObject* pCanvas) {
    DrawPlayArea area;
    SceneObject* drawArea = Node(pCanvas, "DrawArea", {{0, 0}, {kPictureSize, kPictureSize}});
    drawArea->SetSiblingIndex(0);
    Image* catcher = drawArea->AddComponent<Image>();
    catcher->SetColor(Color::Clear());
    area.levelContainer = Fill(drawArea, "CtnLevel");

    SceneObject* lineObject = Fill(drawArea, "Line");
    auto* line = lineObject->AddComponent<LineRenderer>();
    line->SetWidth(kStrokeWidth);
    line->SetMaterialColor(kInk);

    SceneObject* dustObject = Node(drawArea, "DustFx", {{0, 0}, {10, 10}});
    auto* dust = dustObject->AddComponent<ParticleSystem>();
    dust->SetStartSize(0.14f);
    dust->SetStartSpeed(0.9f);
    dust->SetStartLifetime(0.45f);
    dust->SetEmissionRate(45);
    dust->SetGravity({0, -2, 0});

    area.drawer = drawArea->AddComponent<LineDrawer>();
    area.drawer->mLineRenderer = line;
    area.drawer->mDustFx = dust;

    area.winFx = Fill(pCanvas, "WinFx");
    area.winFx->SetSiblingIndex(1);
    AddConfetti(area.winFx, "Coral", {-300, 200}, {1.0f, 0.349f, 0.369f, 1}, 1);
    AddConfetti(area.winFx, "Sun", {300, 250}, {1.0f, 0.792f, 0.227f, 1}, 2);
    AddConfetti(area.winFx, "Leaf", {0, 350}, {0.541f, 0.788f, 0.149f, 1}, 3);
    AddConfetti(area.winFx, "Sky", {-100, 100}, {0.557f, 0.792f, 0.902f, 1}, 4);
    area.winFx->SetActive(false);
    return area;
}

Image* BuildPencil(SceneObject* pOverlay) {
    SceneObject* pencil = Node(pOverlay, "Pencil", {{0, 0}, {0, 0}});
    // The art's graphite tip (10,150 of 160x160) sits on the pencil's origin.
    Image* icon =
        Picture(pencil, "ImgPencilIcon", "Image/UI/Pencil", {{0, 0}, {150, 150}, {0.5f, 0.5f}, {0.0625f, 0.0625f}});
    pencil->SetActive(false);
    return icon;
}

PuzzleBase* BuildDrawPuzzle(SceneObject* pUiRoot, SceneObject* pOverlay) {
    DrawPlayArea area = BuildDrawPlayArea(pUiRoot);
    SceneObject* puzzleObject = SceneObject::Create("PuzzleDraw");
    auto* puzzle = puzzleObject->AddComponent<PuzzleDrawPart>();
    puzzle->mCtnLevel = area.levelContainer;
    puzzle->mWinFx = area.winFx;
    puzzle->mDrawer = area.drawer;
    puzzle->mImgPencilIcon = BuildPencil(pOverlay);
    for (const char* name : {"PanelGame/RiddleBanner", "PanelGame/TxtTip"})
        if (SceneObject* object = pUiRoot->Find(name)) object->SetActive(false);
    return puzzle;
}

namespace {
Button* EditorButton(SceneObject* pParent, const std::string& pName, const char* pArt, const std::string& pLabel,
                     Vec2 pPos, Vec2 pSize) {
    Button* button = PictureButton(pParent, pName, std::string("Image/UI/") + pArt, {pPos, pSize, {0.5f, 0}});
    Label(button->Owner(), "Label", "", 48, kInk, {{0, 4}, pSize})->SetText(pLabel);
    return button;
}

void BuildDrawEditorScene(const std::filesystem::path& pSaveRoot) {
    RegisterDrawComponents();
    World& world = Engine::Get().GetWorld();
    MainCamera();
    world.SuspendLifecycle();
    SceneObject* ui = SceneObject::Create("EditorCanvas");
    ui->SetLayer(Layers::UI);
    ui->AddComponent<Canvas>();
    SceneObject* overlay = SceneObject::Create("OverlayCanvas");
    overlay->SetLayer(Layers::UI);
    auto* overlayCanvas = overlay->AddComponent<Canvas>();
    overlayCanvas->SetMode(Canvas::RenderMode::ScreenSpaceOverlay);
    overlayCanvas->SetSortOrder(100);
    Image* pencil = BuildPencil(overlay);
    Label(ui, "Title", "", 44, kInk, {{0, -60}, {1000, 80}, {0.5f, 1}})->SetText("Draw-level editor: draw one stroke");

    Image* field = Picture(ui, "IpfLevel", "", {{0, 300}, {240, 130}, {0.5f, 0}}, true);
    field->SetColor(Color::White());
    auto* input = field->Owner()->AddComponent<InputField>();
    input->SetContentType(InputField::ContentType::IntegerNumber);
    input->SetCharacterLimit(6);
    input->SetTextComponent(Label(field->Owner(), "Text", "", 60, kInk, {{0, 0}, {220, 110}}));

    auto* editor = SceneObject::Create("DrawLevelEditor")->AddComponent<DrawLevelEditor>();
    editor->mTransPencil = pencil->Owner()->Parent();
    editor->mIpfLevel = input;
    editor->mBtnLast = EditorButton(ui, "BtnLast", "ButtonRound", "<", {-330, 300}, {150, 150});
    editor->mBtnLoad = EditorButton(ui, "BtnLoad", "ButtonGreen", "Load", {0, 150}, {300, 120});
    editor->mBtnNext = EditorButton(ui, "BtnNext", "ButtonRound", ">", {330, 300}, {150, 150});
    editor->mBtnSave = EditorButton(ui, "BtnSave", "ButtonCoral", "Save", {330, 150}, {260, 120});
    editor->mTxtStatus = Label(ui, "TxtStatus", "", 36, kInk, {{0, 60}, {1040, 80}, {0.5f, 0}});
    editor->mSaveRoot = pSaveRoot;
    // Under the editor's controls.
    DrawPlayArea area = BuildDrawPlayArea(ui);
    editor->mDrawer = area.drawer;
    editor->mCtnLevel = area.levelContainer;

    world.ResumeLifecycle(ui);
    world.RefreshLifecycle(*overlay);
    world.RefreshLifecycle(*editor->Owner());
}
} // namespace

void RegisterDrawEditorScene(Engine& pEngine, const std::filesystem::path& pSaveRoot) {
    pEngine.Scenes().Register(kDrawEditorScene, [pSaveRoot] { BuildDrawEditorScene(pSaveRoot); });
}
