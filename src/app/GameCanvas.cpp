#include "app/GameCanvas.h"

#include "app/UiBuilder.h"
#include "engine/core/Layers.h"
#include "engine/render/Camera.h"
#include "engine/ui/AlphaGroup.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "ui/MMOBtns.h"
#include "ui/MMOLevelBar.h"
#include "ui/MMOLevelSpot.h"
#include "ui/PanelBuyNoAds.h"
#include "ui/PanelGame.h"
#include "ui/PanelLoading.h"
#include "ui/PanelSettings.h"
#include "ui/PanelSpecialLevel.h"
#include "ui/PanelTips.h"
#include "ui/PanelTopBar.h"
#include "ui/ResultPart.h"
#include "ui/UIManager.h"
#include "ui/widgets/ResShower.h"
#include "ui/widgets/UIToggleSwap.h"

using namespace engine;
using namespace ui_build;

namespace {

constexpr Color kInk{0.169f, 0.176f, 0.259f, 1}; // #2B2D42
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kGrass{0.322f, 0.718f, 0.533f, 1}; // #52B788
constexpr Color kCoral{1.0f, 0.349f, 0.369f, 1};   // #FF595E
const Vec2 kTop{0.5f, 1};
const Vec2 kBottom{0.5f, 0};
const Vec2 kCentre{0.5f, 0.5f};

std::string UiArt(const char* pName) { return std::string("Image/UI/") + pName; }

// A panel object that fills the canvas and starts closed.
template <class T> T* AddPanel(SceneObject* pRoot, const char* pName) {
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

// The bar's background belongs to the game screen, whose title and settings button sit on it; the counter is
// drawn above the game screen so that coins flying into it pass over everything on that screen.
void BuildTopBar(SceneObject* pRoot) {
    auto* bar = AddPanel<PanelTopBar>(pRoot, "PanelTopBar");
    Image* pill = Picture(bar->Owner(), "Counter", UiArt("CounterPill"), {{-36, -40}, {300, 100}, {1, 1}, {1, 1}});
    pill->SetPreserveAspect(false);
    bar->mRctDiamond = RectTransform::Of(pill->Owner());
    // The icon is shown at its picture's size (128) and overhangs the pill's left end.
    bar->mImgResIcon = Picture(pill->Owner(), "Icon", UiArt("Diamond"), {{-124, 0}, {128, 128}});
    bar->mSprDiamond = UiArt("Diamond");
    bar->mSprRobux = UiArt("RewardCoin");

    auto* shower = pill->Owner()->AddComponent<ResShower>();
    bar->mDiamondShower = shower;
    shower->mRctBg = RectTransform::Of(pill->Owner());
    shower->mRctCurrencyIcon = RectTransform::Of(bar->mImgResIcon->Owner());
    shower->mTxtCurrency =
        Label(pill->Owner(), "Count", "", 46, kInk, {{46, 4}, {196, 80}}, Text::Alignment::MiddleLeft);
    shower->mTxtCurrency->SetBold(true);
    // The change pop-up rests invisible on the counter and drops below the bar while it shows.
    Text* change = Label(pill->Owner(), "Change", "", 46, kGrass, {{20, 0}, {260, 70}});
    change->SetBold(true);
    change->SetOutline(kInk, 4);
    change->SetAlpha(0);
    shower->mTxtCurrencyChange = change;
    shower->mAddColor = kGrass;
    shower->mReduceColor = kCoral;
    SceneObject* coin = Picture(pill->Owner(), "CoinTemplate", UiArt("Diamond"), {{0, 0}, {80, 80}})->Owner();
    coin->SetActive(false);
    shower->mTplCurrency = coin;
}

// The milestone bar: a fill over the track, the spot container (x from -480 at the track's left end) and the
// spot template beside it.
MMOLevelBar* BuildLevelBar(SceneObject* pPanel) {
    SceneObject* barObject = Node(pPanel, "LevelBar", {{0, 440}, {900, 40}, kBottom});
    Image* barBack = barObject->AddComponent<Image>();
    barBack->SetSpritePath(UiArt("BarBack"));
    barBack->SetRaycastTarget(false);
    auto* levelBar = barObject->AddComponent<MMOLevelBar>();

    Image* fill = Picture(barObject, "Fill", UiArt("BarFill"), {{0, 0}, {900, 40}});
    fill->SetPreserveAspect(false);
    fill->SetType(Image::Type::Filled);
    fill->SetFillMethod(Image::FillMethod::Horizontal);
    fill->SetFillOrigin(0);
    fill->SetFillAmount(0);
    levelBar->mImgProgress = fill;
    levelBar->mCtnSpot = Node(barObject, "Spots", {{30, 0}, {900, 40}});

    SceneObject* spotObject = Picture(barObject, "SpotTemplate", UiArt("Spot"), {{0, 0}, {64, 64}})->Owner();
    auto* spot = spotObject->AddComponent<MMOLevelSpot>();
    spot->mGobPassed = Picture(spotObject, "Passed", UiArt("SpotPassed"), {{0, 0}, {64, 64}})->Owner();
    spot->mTxtLevel = Label(spotObject, "TxtLevel", "", 36, kInk, {{0, -56}, {180, 46}});
    spot->mTxtLevel->SetBold(true);
    spotObject->SetActive(false);
    levelBar->mTplSpot = spotObject;
    barObject->SetActive(false);
    return levelBar;
}

// The reward module's entry buttons in the bottom row; the invitation-code button takes the Robux button's place
// (it shows only while the module is not accessible).
MMOBtns* BuildMMOBtns(SceneObject* pParent) {
    SceneObject* group = Fill(pParent, "MMOBtns");
    auto* buttons = group->AddComponent<MMOBtns>();
    buttons->mBtnRobux = PictureButton(group, "BtnRobux", UiArt("ButtonRound"), {{-150, 280}, {140, 140}, kBottom},
                                       UiArt("RewardCoin"), {90, 90});
    buttons->mBtnSkin = PictureButton(group, "BtnSkin", UiArt("ButtonRound"), {{150, 280}, {140, 140}, kBottom},
                                      UiArt("Star"), {90, 90});
    buttons->mBtnInvitationCode = PictureButton(group, "BtnInvitationCode", UiArt("ButtonRound"),
                                                {{-150, 280}, {140, 140}, kBottom}, UiArt("Hand"), {76, 90});
    for (auto* button : {buttons->mBtnRobux.Get(), buttons->mBtnSkin.Get(), buttons->mBtnInvitationCode.Get()})
        button->Owner()->SetActive(false);
    return buttons;
}

// The roller: the strip with its multiplier marks and the needle above it. The needle travels between the strip's
// outer segments' middles; the ranges follow the strip's segments (180 units each, x3 in the middle).
MultipleRoller* BuildRoller(SceneObject* pParent, Vec2 pPos) {
    SceneObject* rollerObject = Node(pParent, "Roller", {pPos, {900, 140}});
    auto* roller = rollerObject->AddComponent<MultipleRoller>();
    Picture(rollerObject, "Strip", UiArt("RollerStrip"), {{0, 0}, {900, 140}})->SetPreserveAspect(false);
    const struct {
        float x;
        const char* text;
    } marks[] = {{-360, "x1.5"}, {-180, "x2"}, {0, "x3"}, {180, "x2"}, {360, "x1.5"}};
    for (auto& mark : marks) {
        Text* label = Label(rollerObject, std::string("Mark") + mark.text, "", 52, kInk, {{mark.x, 0}, {170, 90}});
        label->SetText(mark.text);
        label->SetBold(true);
    }
    Image* needle = Picture(rollerObject, "Needle", UiArt("RollerNeedle"), {{0, 120}, {60, 120}});
    roller->mRctNeedle = RectTransform::Of(needle->Owner());
    roller->mRollArea = {-400, 400};
    roller->m3XArea = {0, 90};
    roller->m2XArea = {90, 270};
    roller->m1_5XArea = {270, 450};
    return roller;
}

// The result block over the won level: payout with its currency icon over the rays, then either the roller with
// the ad and continue buttons (level 4 on) or a single continue button.
ResultPart* BuildResult(SceneObject* pWin) {
    SceneObject* block = Fill(pWin, "Result");
    auto* result = block->AddComponent<ResultPart>();
    // Dims the solved picture and keeps touches off it; the top bar stays clear.
    Button* dim = Backdrop(block, "Dim", 0.7f);
    RectTransform::Of(dim->Owner())->SetOffsetMax({0, -180});

    Picture(block, "Rays", UiArt("ResultRays"), {{0, 250}, {640, 640}});
    result->mGobDiamond = Picture(block, "Diamond", UiArt("Diamond"), {{-170, 250}, {130, 130}})->Owner();
    result->mGobRobux = Picture(block, "Robux", UiArt("RewardCoin"), {{-170, 250}, {130, 130}})->Owner();
    result->mGobRobux->SetActive(false);
    Text* payout = Label(block, "TxtDiamond", "", 104, kWhite, {{110, 254}, {400, 150}}, Text::Alignment::MiddleLeft);
    payout->SetBold(true);
    payout->SetOutline(kInk, 8);
    payout->SetText("+0");
    result->mTxtDiamond = payout;

    result->mBtnContinueOnly = LabelButton(block, "BtnContinueOnly", "ButtonGreen", {0, -60}, "Continue");

    SceneObject* group = Fill(block, "BtnNormalGroup");
    result->mBtnNormalGroup = group;
    result->mRoller = BuildRoller(group, {0, 40});
    result->mBtnAdCoin = LabelButton(group, "BtnAdCoin", "ButtonYellow", {0, -140}, "ClaimMore", "Video");
    result->mBtnContinue = LabelButton(group, "BtnContinue", "ButtonGreen", {0, -310}, "Continue");
    group->SetActive(false);
    block->SetActive(false);
    return result;
}

void BuildGameScreen(SceneObject* pRoot) {
    auto* game = AddPanel<PanelGame>(pRoot, "PanelGame");
    SceneObject* panel = game->Owner();

    Image* header = Picture(panel, "TopBarBack", UiArt("TopBar"), {{0, 0}, {0, 180}, kTop, kTop});
    header->SetPreserveAspect(false);
    RectTransform* headerRect = RectTransform::Of(header->Owner());
    headerRect->SetAnchors({0, 1}, {1, 1});
    headerRect->SetSizeDelta({0, 180});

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
    game->mBtnMoreGames = PictureButton(normal, "BtnMoreGames", UiArt("ButtonRound"), {{0, 280}, {150, 150}, kBottom},
                                        UiArt("MoreGames"), {90, 90});
    SceneObject* dot = Picture(game->mBtnMoreGames->Owner(), "RedPoint", "", {{52, 52}, {36, 36}})->Owner();
    dot->GetComponent<Image>()->SetColor({1.0f, 0.349f, 0.369f, 1});
    game->mGobRedPoint = dot;
    game->mMMOBtns = BuildMMOBtns(normal);

    game->mLevelBar = BuildLevelBar(panel);

    SceneObject* win = Fill(panel, "Gob_Win");
    win->SetActive(false);
    game->mGobWin = win;
    Picture(win, "Confetti", UiArt("Confetti"), {{0, 0}, {1080, 1080}});
    game->mResult = BuildResult(win);
    // The screen's currency icons are the payout's.
    game->mGobDiamond = game->mResult->mGobDiamond;
    game->mGobRobux = game->mResult->mGobRobux;
    Text* wellDone = Label(win, "TxtWellDone", "WellDone", 84, kWhite, {{0, 470}, {900, 120}});
    wellDone->SetBold(true);
    wellDone->SetOutline(kInk, 7);

    // Below the result's buttons and above the bottom banner: the native ad's place and where won diamonds fly from.
    SceneObject* native = Node(panel, "RctNative", {{0, -585}, {900, 380}, kCentre});
    native->SetActive(false);
    game->mRctNative = RectTransform::Of(native);

    SceneObject* mask = Fill(panel, "Gob_TopOpMask");
    Image* maskImage = mask->AddComponent<Image>();
    maskImage->SetColor({0, 0, 0, 0});
    mask->SetActive(false);
    game->mGobTopOpMask = mask;
    // Over the screen's controls during the win, but under the result block that comes after it.
    if (SceneObject* win = game->mGobWin.Get()) mask->SetSiblingIndex(win->SiblingIndex());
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
    // Drawing order is hierarchy order: the game screen, the top bar's counter over it, pop-ups above both, the toast
    // last.
    BuildGameScreen(root);
    BuildTopBar(root);
    BuildBuyNoAds(root);
    BuildSettings(root);
    BuildSpecialLevel(root);
    BuildLoading(root);
    BuildTips(root);
    return root;
}
