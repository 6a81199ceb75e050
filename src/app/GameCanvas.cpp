#include "app/GameCanvas.h"

#include "app/UiBuilder.h"
#include "engine/core/Layers.h"
#include "engine/render/Camera.h"
#include "engine/ui/AlphaGroup.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "ui/MMOLevelBar.h"
#include "ui/PanelBuyNoAds.h"
#include "ui/PanelGame.h"
#include "ui/PanelLoading.h"
#include "ui/PanelSettings.h"
#include "ui/PanelSpecialLevel.h"
#include "ui/PanelTips.h"
#include "ui/PanelTopBar.h"
#include "ui/UIManager.h"
#include "ui/UIToggleSwap.h"

using namespace engine;
using namespace ui_build;

namespace {

constexpr Color kInk{0.169f, 0.176f, 0.259f, 1}; // #2B2D42
constexpr Color kWhite{1, 1, 1, 1};
const Vec2 kTop{0.5f, 1};
const Vec2 kBottom{0.5f, 0};
const Vec2 kCentre{0.5f, 0.5f};

std::string UiArt(const char* pName) { return std::string("Image/UI/") + pName; }

// A panel object that fills the canvas and starts closed.
template <class T>
T* AddPanel(SceneObject* pRoot, const char* pName) {
    SceneObject* object = Fill(pRoot, pName);
    object->SetActive(false);
    return object->AddComponent<T>();
}

// A wide labelled button (480x150 art).
Button* LabelButton(SceneObject* pParent, const std::string& pName, const char* pArt, Vec2 pPos, const char* pKey,
                    const char* pIcon = nullptr) {
    Button* button = PictureButton(pParent, pName, UiArt(pArt), {pPos, {480, 150}});
    float textX = 0;
    if (pIcon) {
        // Icon and label boxes do not overlap: a label that fills its box keeps clear of the icon.
        Picture(button->Owner(), "Icon", UiArt(pIcon), {{-158, 6}, {88, 88}});
        textX = 54;
    }
    Label(button->Owner(), "Label", pKey, 52, kInk, {{textX, 6}, {pIcon ? 316.0f : 440.0f, 110}})->SetBold(true);
    return button;
}

// The sheet every pop-up shares: a dim backdrop that catches touches and a paper card.
SceneObject* PopupCard(SceneObject* pPanel, Vec2 pSize, Vec2 pPos = {0, 0}) {
    Backdrop(pPanel, "Mask");
    Image* card = Picture(pPanel, "Card", UiArt("PanelCard"), {pPos, pSize}, true);
    card->SetPreserveAspect(false);
    return card->Owner();
}

void BuildTopBar(SceneObject* pRoot) {
    auto* bar = AddPanel<PanelTopBar>(pRoot, "PanelTopBar");
    SceneObject* back = Picture(bar->Owner(), "Back", UiArt("TopBar"), {{0, 0}, {0, 180}, kTop, kTop})->Owner();
    back->GetComponent<Image>()->SetPreserveAspect(false);
    RectTransform* backRect = RectTransform::Of(back);
    backRect->SetAnchors({0, 1}, {1, 1});
    backRect->SetSizeDelta({0, 180});
    Image* pill = Picture(bar->Owner(), "Counter", UiArt("CounterPill"), {{-36, -40}, {300, 100}, {1, 1}, {1, 1}});
    pill->SetPreserveAspect(false);
    bar->mRctDiamond = RectTransform::Of(pill->Owner());
    bar->mImgResIcon = Picture(pill->Owner(), "Icon", UiArt("Diamond"), {{-108, 0}, {72, 72}});
    bar->mSprDiamond = UiArt("Diamond");
    bar->mSprRobux = UiArt("RewardCoin");
    bar->mTxtDiamond = Label(pill->Owner(), "Count", "", 50, kInk, {{40, 4}, {180, 80}}, Text::Alignment::MiddleLeft);
    bar->mTxtDiamond->SetBold(true);
}

void BuildGameScreen(SceneObject* pRoot) {
    auto* game = AddPanel<PanelGame>(pRoot, "PanelGame");
    SceneObject* panel = game->Owner();

    game->mTxtLevel = Label(panel, "TxtLevel", "", 60, kInk, {{0, -92}, {460, 100}, kTop});
    game->mTxtLevel->SetBold(true);
    game->mBtnSettings = PictureButton(panel, "BtnSettings", UiArt("ButtonRound"), {{96, -92}, {130, 130}, {0, 1}},
                                       UiArt("Settings"), {84, 84});

    Picture(panel, "RiddleBanner", UiArt("RiddleBanner"), {{0, -300}, {1000, 220}, kTop});
    game->mTxtTip = Label(panel, "TxtTip", "", 48, kInk, {{0, -293}, {800, 140}, kTop});

    SceneObject* normal = Fill(panel, "Gob_Normal");
    game->mGobNormal = normal;
    game->mBtnTip = PictureButton(normal, "BtnTip", UiArt("ButtonRound"), {{330, 280}, {170, 170}, kBottom},
                                  UiArt("Hint"), {104, 104});
    Picture(game->mBtnTip->Owner(), "AdBadge", UiArt("Video"), {{52, -52}, {72, 72}});
    game->mBtnNoAds = PictureButton(normal, "BtnNoAds", UiArt("ButtonRound"), {{-330, 280}, {170, 170}, kBottom},
                                    UiArt("NoAds"), {104, 104});
    game->mBtnMoreGames = PictureButton(normal, "BtnMoreGames", UiArt("ButtonRound"),
                                        {{0, 280}, {150, 150}, kBottom}, UiArt("MoreGames"), {90, 90});
    SceneObject* dot = Picture(game->mBtnMoreGames->Owner(), "RedPoint", "", {{52, 52}, {36, 36}})->Owner();
    dot->GetComponent<Image>()->SetColor({1.0f, 0.349f, 0.369f, 1});
    game->mGobRedPoint = dot;

    SceneObject* barObject = Node(panel, "LevelBar", {{0, 440}, {900, 40}, kBottom});
    Image* barBack = barObject->AddComponent<Image>();
    barBack->SetSpritePath(UiArt("BarBack"));
    barBack->SetRaycastTarget(false);
    auto* levelBar = barObject->AddComponent<MMOLevelBar>();
    game->mLevelBar = levelBar;
    barObject->SetActive(false);

    SceneObject* win = Fill(panel, "Gob_Win");
    win->SetActive(false);
    game->mGobWin = win;
    Picture(win, "Confetti", UiArt("Confetti"), {{0, 0}, {1080, 1080}});
    Label(win, "TxtWellDone", "WellDone", 72, kInk, {{0, 300}, {800, 120}, kBottom})->SetBold(true);
    game->mGobDiamond = Picture(win, "Diamond", UiArt("Diamond"), {{-80, 430}, {96, 96}, kBottom})->Owner();
    game->mGobRobux = Picture(win, "Robux", UiArt("RewardCoin"), {{-80, 430}, {96, 96}, kBottom})->Owner();
    game->mGobRobux->SetActive(false);

    SceneObject* native = Node(panel, "RctNative", {{0, -260}, {900, 420}, kCentre});
    native->SetActive(false);
    game->mRctNative = RectTransform::Of(native);

    SceneObject* mask = Fill(panel, "Gob_TopOpMask");
    Image* maskImage = mask->AddComponent<Image>();
    maskImage->SetColor({0, 0, 0, 0});
    mask->SetActive(false);
    game->mGobTopOpMask = mask;
}

void BuildBuyNoAds(SceneObject* pRoot) {
    auto* offer = AddPanel<PanelBuyNoAds>(pRoot, "PanelBuyNoAds");
    SceneObject* card = PopupCard(offer->Owner(), {900, 1000});
    Picture(card, "Icon", UiArt("NoAds"), {{0, 300}, {220, 220}});
    Label(card, "Title", "RemoveAdsTitle", 64, kInk, {{0, 130}, {780, 100}})->SetBold(true);
    Label(card, "Body", "RemoveAdsBody", 44, kInk, {{0, 10}, {760, 150}});
    offer->mBtnYes = LabelButton(card, "BtnYes", "ButtonCoral", {0, -200}, "Buy");
    offer->mBtnNo = LabelButton(card, "BtnNo", "ButtonGray", {0, -370}, "NoThanks");
}

// A toggle row: a round button whose sign swaps between two icons, and its label.
UIToggleSwap* ToggleRow(SceneObject* pCard, const char* pName, float pY, const char* pOn, const char* pOff,
                        const char* pKey) {
    Button* button = PictureButton(pCard, pName, UiArt("ButtonRound"), {{-220, pY}, {150, 150}});
    auto* toggle = button->Owner()->AddComponent<UIToggleSwap>();
    toggle->mSignOn = Picture(button->Owner(), "On", UiArt(pOn), {{0, 4}, {96, 96}})->Owner();
    toggle->mSignOff = Picture(button->Owner(), "Off", UiArt(pOff), {{0, 4}, {96, 96}})->Owner();
    Label(pCard, std::string(pName) + "Label", pKey, 52, kInk, {{90, pY}, {380, 100}}, Text::Alignment::MiddleLeft);
    return toggle;
}

void BuildSettings(SceneObject* pRoot) {
    auto* settings = AddPanel<PanelSettings>(pRoot, "PanelSettings");
    SceneObject* panel = settings->Owner();
    settings->mCvsBg = panel->AddComponent<AlphaGroup>();
    settings->mBtnMask = Backdrop(panel, "Mask");
    Image* card = Picture(panel, "Sheet", UiArt("PanelCard"), {{0, 100}, {900, 1100}}, true);
    card->SetPreserveAspect(false);
    SceneObject* sheet = card->Owner();
    settings->mRctBg = RectTransform::Of(sheet);
    Label(sheet, "Title", "Settings", 68, kInk, {{0, 440}, {600, 110}})->SetBold(true);
    settings->mBtnClose = PictureButton(sheet, "BtnClose", UiArt("Close"), {{370, 470}, {120, 120}});
    settings->mTglSound = ToggleRow(sheet, "TglSound", 230, "SoundOn", "SoundOff", "Sound");
    settings->mTglVibrate = ToggleRow(sheet, "TglVibrate", 40, "VibrateOn", "VibrateOff", "Vibration");
    SceneObject* restoreGroup = Node(sheet, "RestoreGroup", {{0, -140}, {480, 150}});
    settings->mBtnRestore = LabelButton(restoreGroup, "BtnRestore", "ButtonBlue", {0, 0}, "Restore", "Restore");
    settings->mTxtRestore = settings->mBtnRestore->Owner()->Find("Label")->GetComponent<Text>();
    settings->mBtnPrivacy = LabelButton(sheet, "BtnPrivacy", "ButtonBlue", {0, -160}, "Privacy", "Privacy");
    settings->mBtnPolicy = LabelButton(sheet, "BtnPolicy", "ButtonGray", {0, -340}, "Terms");
}

void BuildSpecialLevel(SceneObject* pRoot) {
    auto* special = AddPanel<PanelSpecialLevel>(pRoot, "PanelSpecialLevel");
    SceneObject* card = PopupCard(special->Owner(), {900, 1000});
    Label(card, "Title", "SpecialLevelTitle", 64, kInk, {{0, 380}, {780, 100}})->SetBold(true);
    special->mImgIcon = Picture(card, "Icon", "Image/SpecialIcons/Special0", {{0, 150}, {256, 256}});
    Label(card, "Body", "SpecialLevelBody", 44, kInk, {{0, -40}, {760, 110}});
    special->mBtnUnlock = LabelButton(card, "BtnUnlock", "ButtonYellow", {0, -210}, "Unlock", "Video");
    special->mBtnMiss = LabelButton(card, "BtnMiss", "ButtonGray", {0, -380}, "Skip");
}

void BuildLoading(SceneObject* pRoot) {
    auto* loading = AddPanel<PanelLoading>(pRoot, "PanelLoading");
    Backdrop(loading->Owner(), "Mask", 0.4f);
    loading->mTsfLoading = Picture(loading->Owner(), "Spinner", UiArt("Spinner"), {{0, 0}, {160, 160}})->Owner();
    loading->mRotateSpeed = 360;
}

void BuildTips(SceneObject* pRoot) {
    auto* tips = AddPanel<PanelTips>(pRoot, "PanelTips");
    SceneObject* toast = Node(tips->Owner(), "Toast", {{0, -100}, {800, 140}, {0.5f, 0.27f}});
    tips->mCvsBg = toast->AddComponent<AlphaGroup>();
    Image* back = toast->AddComponent<Image>();
    back->SetSpritePath(UiArt("Toast"));
    back->SetRaycastTarget(false);
    tips->mTxtTip = Label(toast, "TxtTip", "", 42, kWhite, {{0, 0}, {740, 120}});
}

} // namespace

SceneObject* BuildGameCanvas(Camera* pCamera) {
    SceneObject* root = SceneObject::Create("UIRoot");
    root->SetLayer(Layers::UI);
    auto* canvas = root->AddComponent<Canvas>();
    canvas->SetWorldCamera(pCamera);
    root->AddComponent<UIManager>();
    // Drawing order is hierarchy order: the top bar under the game screen, pop-ups above both, the toast last.
    BuildTopBar(root);
    BuildGameScreen(root);
    BuildBuyNoAds(root);
    BuildSettings(root);
    BuildSpecialLevel(root);
    BuildLoading(root);
    BuildTips(root);
    return root;
}
