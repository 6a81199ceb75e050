// A small game-like screen at 1080x1920: SVG picture, filled bars, English and Chinese texts, a button.
// Writes demo-scene.png into the build folder for a look by eye.
#include <gtest/gtest.h>

#include "engine/input/InjectedInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSceneFixture.h"

using namespace engine;

namespace {
const Color kInk = Color::FromHex("#2B2D42");
const Color kPaper = Color::FromHex("#FFF8E7");
const Color kCoral = Color::FromHex("#FF595E");
const Color kLeaf = Color::FromHex("#8AC926");
const Color kStone = Color::FromHex("#8D99AE");
const Color kSun = Color::FromHex("#FFCA3A");

// Each of red, green and blue may be off by up to 3, so an expected red of 43 accepts 40 to 46.
// Alpha is not compared.
void ExpectColourNear(Color pActual, Color pExpected) {
    Rgba a = ToRgba(pActual), e = ToRgba(pExpected);
    EXPECT_TRUE(std::abs(a.r - e.r) <= 3 && std::abs(a.g - e.g) <= 3 && std::abs(a.b - e.b) <= 3) << a << " vs " << e;
}
} // namespace

class DemoSceneTest : public UiSceneTest {
protected:
    FixtureResources resources;

    // A null parent puts the label directly on the canvas. Position and size are relative to the
    // parent's anchors, and the Text is returned so that callers can chain further settings such
    // as SetBold.
    Text* Label(SceneObject* pParent, const std::string& pText, Vec2 pPosition, Vec2 pSize, float pFontSize,
                Color pColour, Text::Alignment pAlignment = Text::Alignment::MiddleCenter) {
        SceneObject* o = SceneObject::Create("label", pParent ? pParent : canvasObject);
        auto* text = o->AddComponent<Text>();
        text->SetText(pText);
        text->SetFontSize(pFontSize);
        text->SetColor(pColour);
        text->SetAlignment(pAlignment);
        // The hint label covers the button's centre, where the test presses. As it is no raycast
        // target, the press goes to the button beneath.
        text->SetRaycastTarget(false);
        auto* rect = RectTransform::Of(o);
        rect->SetSizeDelta(pSize);
        rect->SetAnchoredPosition(pPosition);
        return text;
    }
};

TEST_F(DemoSceneTest, RendersAGameScreen) {
    OpenDisplay(1080, 1920);
    camera->SetBackgroundColor(kPaper);

    // Top bar stretched along the top edge.
    SceneObject* bar = Box("topBar", nullptr, {0, 0}, {0, 180}, kInk);
    auto* barRect = RectTransform::Of(bar);
    // The anchors span the parent's width, so the size delta's 0 means full width, while 180 stays
    // the height. With the pivot on the top edge, the bar hangs down from the screen's top.
    barRect->SetAnchors({0, 1}, {1, 1});
    barRect->SetPivot({0.5f, 1});
    barRect->SetAnchoredPosition({0, 0});
    Label(bar, "Level 12", {0, 0}, {600, 120}, 64, Color::White())->SetBold(true);
    // Measured from the bar's top-right corner once the anchors are set: 70 left and 90 down, the
    // middle of the 180 high bar.
    SceneObject* gem = Box("gem", bar, {-70, -90}, {1, 1});
    RectTransform::Of(gem)->SetAnchors({1, 1}, {1, 1});
    gem->GetComponent<Image>()->SetSpritePath("icon-hint");
    // Replaces the 1x1 size given to Box. The sprite must be set first, since the size comes from
    // it.
    gem->GetComponent<Image>()->SetNativeSize();
    Text* counter = Label(bar, "1,250", {-250, 0}, {200, 100}, 48, kSun, Text::Alignment::MiddleRight);
    // The text box's centre lies 250 left of the bar's right edge and the box is 200 wide, so the
    // right-aligned digits end 150 from that edge.
    RectTransform::Of(counter->Owner())->SetAnchors({1, 0.5f}, {1, 0.5f});

    Label(nullptr, "Where is the cat hiding?", {0, 620}, {960, 100}, 60, kInk)->SetBold(true);
    Label(nullptr, "猫藏在哪里？请把它找出来。", {0, 520}, {960, 90}, 56, kInk);

    SceneObject* picture = Box("picture", nullptr, {0, -20}, {1, 1});
    auto* pictureImage = picture->GetComponent<Image>();
    pictureImage->SetSpritePath("hero");
    RectTransform::Of(picture)->SetSizeDelta({900, 900});

    // Level progress: a stone track with a leaf fill at 60 %.
    Box("track", nullptr, {0, -560}, {900, 40}, kStone);
    // Same rectangle as the track and created after it, so it is drawn on top and the track shows
    // where the fill stops.
    SceneObject* fill = Box("fill", nullptr, {0, -560}, {900, 40}, kLeaf);
    auto* fillImage = fill->GetComponent<Image>();
    fillImage->SetType(Image::Type::Filled);
    fillImage->SetFillMethod(Image::FillMethod::Horizontal);
    // 0.6 of 900 is 540, so the leaf colour runs from x = -450 to x = 90.
    fillImage->SetFillAmount(0.6f);
    // A round timer, three quarters full.
    SceneObject* timer = Box("timer", nullptr, {-380, -700}, {120, 120}, kSun);
    auto* timerImage = timer->GetComponent<Image>();
    timerImage->SetSpritePath("icon-hint");
    timerImage->SetType(Image::Type::Filled);
    timerImage->SetFillAmount(0.75f);
    timerImage->SetFillOrigin(2);

    SceneObject* hint = Box("hintButton", nullptr, {0, -720}, {420, 140}, kCoral);
    auto* button = hint->AddComponent<Button>();
    int clicks = 0;
    button->OnClick().AddListener([&] { ++clicks; });
    Label(hint, "Hint 提示", {0, 0}, {400, 120}, 60, Color::White())->SetBold(true);
    Label(nullptr, "Rub the picture to uncover the answer. 擦一擦，答案就会出现。", {0, -860}, {900, 140}, 40, kInk);

    engine.Step();
    // The step before this one lets the scene be laid out, so that the press finds the button in
    // place.
    InjectedInput::PointerDown(RefOf({0, -720}));
    engine.Step();
    std::filesystem::path file = std::filesystem::path(QB_TEST_BINARY_DIR) / "demo-scene.png";
    ASSERT_TRUE(display->SaveScreenshot(file));
    // Released where it was pressed, which makes it a click. The screenshot above was taken with
    // the button still held, while the colour checks below read the frame after the release.
    InjectedInput::PointerUp(RefOf({0, -720}));
    engine.Step();
    EXPECT_EQ(clicks, 1);

    ExpectColourNear(PixelAtCanvas({-500, 900}), kInk);
    // The picture spans x from -450 to 450, so -500 is bare background.
    ExpectColourNear(PixelAtCanvas({-500, 300}), kPaper);
    ExpectColourNear(PixelAtCanvas({-400, -560}), kLeaf);
    ExpectColourNear(PixelAtCanvas({200, -560}), kStone);
    // Near the corner of the button, which reaches x = 210 and y = -790, away from the centred
    // label's glyphs.
    ExpectColourNear(PixelAtCanvas({190, -780}), kCoral);
    // The picture's sky (#8ECAE6) near its top-left corner.
    ExpectColourNear(PixelAtCanvas({-400, 380}), Color::FromHex("#8ECAE6"));
}
