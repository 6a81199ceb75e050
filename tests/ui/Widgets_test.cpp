// Small widgets: toggle, press animation, frame animation, width expander, notch adaptor, hole overlay, and the
// registration that lets level files name them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/input/InjectedInput.h"
#include "engine/io/DeviceServices.h"
#include "engine/io/EngineComponents.h"
#include "engine/io/Prefab.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Mask.h"
#include "engine/ui/UiSceneFixture.h"
#include "ui/HUDBase.h"
#include "ui/UiComponents.h"
#include "ui/widgets/Hole.h"
#include "ui/widgets/HoleImage.h"
#include "ui/widgets/ImageFrameAni.h"
#include "ui/widgets/LangImage.h"
#include "ui/widgets/UIButtonAni.h"
#include "ui/widgets/UIToggleSwap.h"
#include "ui/widgets/WExpander.h"
#include "ui/widgets/XAdaptor.h"

using namespace engine;

namespace {
// Sets the screen size for a scope (widgets read it when they are created or enabled).
class ScreenSizeScope {
public:
    // The old size is read in the initialiser list, before the body overwrites it. The screen size
    // is global, so a test that left its own size behind would change the ones after it.
    ScreenSizeScope(int pWidth, int pHeight) : mWidth(Screen::Width()), mHeight(Screen::Height()) {
        Screen::SetSize(pWidth, pHeight);
    }
    ~ScreenSizeScope() { Screen::SetSize(mWidth, mHeight); }

private:
    int mWidth, mHeight;
};

// Gives each frame its own tiny sprite named by index, so comparing sprite pointers tells which
// frame an image shows.
std::vector<std::shared_ptr<Sprite>> Frames(int pCount) {
    std::vector<std::shared_ptr<Sprite>> frames;
    for (int i = 0; i < pCount; ++i)
        frames.push_back(Sprite::FromPixels(1, 1, nullptr, "frame" + std::to_string(i)));
    return frames;
}

// Gives an empty name when nothing was hit or the first result has no object, so a test can
// compare names without checking for null.
std::string FirstHit(const std::vector<RaycastResult>& pHits) {
    return pHits.empty() || !pHits.front().object ? "" : pHits.front().object->Name();
}
} // namespace

// --- UIToggleSwap ---

class ToggleTest : public UiSceneTest {
protected:
    // Nothing here connects the button to the toggle; the click test relies on the toggle reacting
    // to the Button on its own object. The two signs lie at the same place, so the visible one
    // tells the state.
    void SetUp() override {
        OpenDisplay();
        SceneObject* button = Box("Toggle", nullptr, {0, 0}, {200, 200});
        button->AddComponent<Button>();
        on = Box("On", button, {0, 0}, {80, 80});
        off = Box("Off", button, {0, 0}, {80, 80});
        toggle = button->AddComponent<UIToggleSwap>();
        toggle->mSignOn = on;
        toggle->mSignOff = off;
        toggle->OnSwitch.Subscribe([this](bool pOn) { reports.push_back(pOn); });
    }
    SceneObject* on = nullptr;
    SceneObject* off = nullptr;
    UIToggleSwap* toggle = nullptr;
    std::vector<bool> reports;
};

TEST_F(ToggleTest, SettingTheValueShowsItsSignAndReportsEvenWhenUnchanged) {
    toggle->SetIsOn(true);
    // Setting the same value again is deliberate: the second call has to report too, so listeners
    // can't take a report as proof of a change.
    toggle->SetIsOn(true);
    EXPECT_EQ(reports, (std::vector<bool>{true, true}));
    EXPECT_TRUE(on->ActiveSelf());
    EXPECT_FALSE(off->ActiveSelf());
    toggle->SetIsOn(false);
    toggle->SetIsOn(false);
    EXPECT_EQ(reports, (std::vector<bool>{true, true, false, false}));
    EXPECT_FALSE(on->ActiveSelf());
    EXPECT_TRUE(off->ActiveSelf());
}

TEST_F(ToggleTest, ClickFlipsTheValueThroughItsButton) {
    toggle->SetIsOn(true);
    // Drops the report made by SetIsOn, which leaves the two click reports for the final check.
    reports.clear();
    engine.Step();
    // The toggle starts on, so the first click turns it off and the second turns it on again.
    for (bool expected : {false, true}) {
        InjectedInput::PointerDown(RefOf({0, 0}));
        engine.Step();
        InjectedInput::PointerUp(RefOf({0, 0}));
        engine.Step();
        EXPECT_EQ(toggle->IsOn(), expected);
        EXPECT_EQ(on->ActiveSelf(), expected);
    }
    EXPECT_EQ(reports, (std::vector<bool>{false, true}));
}

TEST_F(ToggleTest, SignsAreOptional) {
    // With both references empty the toggle has no object to show or hide, yet the click still has
    // to flip the value and report it. It goes from off to on, so off is the starting value.
    toggle->mSignOn.Reset();
    toggle->mSignOff.Reset();
    toggle->OnClick();
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_EQ(reports, (std::vector<bool>{true}));
}

// --- UIButtonAni ---

class ButtonAniTest : public UiSceneTest {
protected:
    void SetUp() override { OpenDisplay(); }
    // Builds a button that counts its clicks, with or without an Animator. UIButtonAni goes on
    // last, when the Animator and its press states, if wanted, are in place.
    SceneObject* PressButton(bool pWithAnimator) {
        SceneObject* object = Box("Press", nullptr, {0, 0}, {300, 150});
        object->AddComponent<Button>()->OnClick().AddListener([this] { ++clicks; });
        if (pWithAnimator) UIButtonAni::AddPressStates(*object->AddComponent<Animator>());
        object->AddComponent<UIButtonAni>();
        engine.Step();
        return object;
    }
    int clicks = 0;
};

TEST_F(ButtonAniTest, PressShrinksTheButtonAndReleaseBringsItBack) {
    SceneObject* button = PressButton(true);
    auto* animator = button->GetComponent<Animator>();
    InjectedInput::PointerDown(RefOf({0, 0}));
    // Thirty frames leave the scale animation time to end, so the checks see the final scale and
    // not a value on the way there.
    engine.RunFrames(30);
    EXPECT_EQ(animator->CurrentState(), "Pressed");
    EXPECT_NEAR(button->transform().localScale.x, UIButtonAni::kPressedScale, 1e-4);

    InjectedInput::PointerUp(RefOf({0, 0}));
    engine.RunFrames(30);
    EXPECT_EQ(animator->CurrentState(), "Normal");
    EXPECT_NEAR(button->transform().localScale.x, 1.0f, 1e-4);
    EXPECT_EQ(clicks, 1) << "the button still gets its click";
}

TEST_F(ButtonAniTest, WithoutAnAnimatorItSaysSoAndTheButtonStillWorks) {
    // The capture has to exist before the button is built, because the missing Animator is
    // reported while PressButton runs.
    LogCapture log;
    SceneObject* button = PressButton(false);
    EXPECT_TRUE(log.ContainsError("UIButtonAni on Press has no Animator"));
    InjectedInput::PointerDown(RefOf({0, 0}));
    engine.Step();
    InjectedInput::PointerUp(RefOf({0, 0}));
    engine.Step();
    EXPECT_EQ(clicks, 1);
    // Without an Animator nothing scales the button, so it keeps its full size while the click
    // still counts.
    EXPECT_FLOAT_EQ(button->transform().localScale.x, 1.0f);
}

// --- ImageFrameAni ---

TEST(ImageFrameAni, AdvancesAtMostOneFramePerScreenFrame) {
    struct Case {
        double displayFps;
        int frameRate;
        int frameCount;
        int screenFrames;
        int expectedIndex;
    };
    // The expected index is the number of advances modulo the frame count. At 60 fps and a rate of
    // 30, 12 screen frames give 12 * 30 / 60 = 6. At 20 fps the rate would ask for 1.5 advances
    // per screen frame, but one is the limit, so 23 screen frames give 23 advances and 23 % 20 =
    // 3.
    const Case cases[] = {
        {20, 30, 20, 7, 7},  // slower display: one frame per display frame, slower than 30 fps
        {20, 30, 20, 23, 3}, // wraps around
        {60, 30, 20, 12, 6}, // faster display: every second display frame
        {60, 30, 20, 40, 0}, // 20 frames in 40 display frames: back at the start
        {60, 30, 1, 10, 0},  // a single frame stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.displayFps << " fps display, " << c.screenFrames << " frames");
        // A new engine for each case keeps time from carrying over, and the fixed clock makes each
        // step last exactly one display frame.
        Engine engine(std::make_unique<FixedStepClock>(1.0 / c.displayFps));
        SceneObject* object = SceneObject::Create("Anim");
        auto* image = object->AddComponent<Image>();
        auto* anim = object->AddComponent<ImageFrameAni>();
        anim->mSprFrames = Frames(c.frameCount);
        anim->mFrameRate = c.frameRate;
        engine.Step(); // starts on frame 0; the first update already counts
        // The step above was the first screen frame, so one fewer is left to run.
        engine.RunFrames(c.screenFrames - 1);
        EXPECT_EQ(anim->CurrentIndex(), c.expectedIndex);
        EXPECT_EQ(image->GetSprite(), anim->mSprFrames[static_cast<size_t>(c.expectedIndex)]);
    }
}

TEST(ImageFrameAni, StartShowsTheFirstFrameAndAPausedAnimationStaysThere) {
    Engine engine(std::make_unique<FixedStepClock>(1.0 / 60));
    SceneObject* object = SceneObject::Create("Anim");
    auto* image = object->AddComponent<Image>();
    auto* anim = object->AddComponent<ImageFrameAni>();
    anim->mSprFrames = Frames(3);
    anim->mIsPlaying = false;
    engine.RunFrames(30);
    EXPECT_EQ(image->GetSprite(), anim->mSprFrames[0]);
    anim->mIsPlaying = true;
    // Two frames of 1/60 s bring one advance. Frame 1, and not frame 2, also shows that the half
    // second spent paused isn't made up for after resuming.
    engine.RunFrames(2);
    EXPECT_EQ(image->GetSprite(), anim->mSprFrames[1]);
}

TEST(ImageFrameAni, MissingFramesOrABadRateAreReported) {
    Engine engine(std::make_unique<FixedStepClock>(1.0 / 60));
    LogCapture log;
    // Two faults are set up side by side: one object has an Image but no frames, the other has
    // frames but a rate of 0. The reports name the object, so they can be told apart.
    SceneObject* empty = SceneObject::Create("Empty");
    empty->AddComponent<Image>();
    empty->AddComponent<ImageFrameAni>();
    SceneObject* stopped = SceneObject::Create("Stopped");
    auto* image = stopped->AddComponent<Image>();
    auto* anim = stopped->AddComponent<ImageFrameAni>();
    anim->mSprFrames = Frames(2);
    anim->mFrameRate = 0;
    engine.RunFrames(10);
    EXPECT_TRUE(log.ContainsError("ImageFrameAni on Empty has no frames"));
    EXPECT_TRUE(log.ContainsError("ImageFrameAni on Stopped has a frame rate of 0"));
    // A rate of 0 stops the animation but not the display: the first frame is still shown.
    EXPECT_EQ(image->GetSprite(), anim->mSprFrames[0]);
}

// --- WExpander ---

TEST(WExpander, WidensOnlyOnScreensWiderThanTheDesign) {
    struct Case {
        int width, height;
        float expectedWidth;
    };
    // The width grows by the screen's width / height over the design's. For 1200x1920 that is
    // 0.625 / 0.5625 = 1.111, and 1080 * 1.111 gives 1200. For 1080x2340 the ratio is 0.4615,
    // below the design's, so the width stays.
    const Case cases[] = {
        {1080, 1920, 1080}, // the design itself
        {1200, 1920, 1200}, // factor 1.111
        {1440, 1920, 1440}, // 3:4 tablet
        {1080, 2340, 1080}, // narrower than 9:16 keeps 1080
        {540, 960, 1080},   // same shape, fewer pixels
    };
    Engine engine(std::make_unique<FixedStepClock>(1.0 / 60));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        ScreenSizeScope screen(c.width, c.height);
        SceneObject* object = SceneObject::Create("Wide");
        auto* rect = RectTransform::Of(object);
        // The size has to be set before the expander is added. No frame is run in this test, so
        // the widening happens while the component is being added and works on the width it finds
        // then.
        rect->SetSizeDelta({1080, 300});
        object->AddComponent<WExpander>();
        EXPECT_NEAR(rect->Size().x, c.expectedWidth, 0.01f);
        EXPECT_FLOAT_EQ(rect->Size().y, 300);
    }
}

TEST(WExpander, RecomputesEachTimeItIsEnabled) {
    Engine engine(std::make_unique<FixedStepClock>(1.0 / 60));
    ScreenSizeScope screen(1080, 1920);
    SceneObject* object = SceneObject::Create("Wide");
    auto* rect = RectTransform::Of(object);
    rect->SetSizeDelta({1080, 300});
    object->AddComponent<WExpander>();
    object->SetActive(false);
    // The screen changes while the object is inactive, so the new width can come only from
    // enabling it again. The scope above still restores the size from before the test.
    Screen::SetSize(1200, 1920);
    object->SetActive(true);
    EXPECT_NEAR(rect->Size().x, 1200, 0.01f);
}

// --- XAdaptor ---

TEST(XAdaptor, IsIphoneXByModelThenByScreenShape) {
    struct Case {
        const char* model;
        int width, height;
        bool expected;
    };
    // A recognised model decides by itself, so iPhone10,3 counts even on a 16:9 screen. Otherwise
    // height / width must be close to 19.5 / 9 = 2.1667: 2436 / 1125 = 2.1653 passes, while 2358 /
    // 1080 = 2.1833 is about 0.017 off and fails.
    const Case cases[] = {
        {"iPhone10,3", 1080, 1920, true},  // X
        {"iPhone10,6", 1080, 1920, true},  // X
        {"iPhone10,1", 1080, 1920, false}, // 8: the screen decides
        {"iPhone10,1", 1080, 2340, true},  // ... and a 19.5:9 screen says yes
        {"iPhone11,8", 1080, 1920, true},  // XR and later
        {"iPhone14,5", 1080, 1920, true},     {"iPhone12,1", 1080, 1920, true},
        {"iPhone12,8", 1080, 1920, false},                                   // SE (2nd generation): the screen decides
        {"iPhone9,1", 1080, 1920, false},                                    // 7
        {"iPhone X", 1080, 1920, false},                                     // no numbers: the screen decides
        {"iPhone10,3,1", 1080, 1920, false},                                 // not two parts
        {"iPhone10,3", 1080, 1920, true},     {"Pixel 7", 1080, 2340, true}, // height / width 2.1667
        {"Pixel 7", 1080, 2400, false},                                      // 2.2222
        {"Linux desktop", 1080, 1920, false},                                // 16:9
        {"Linux desktop", 1125, 2436, true},                                 // 2.1653
        {"Linux desktop", 1080, 2358, false},                                // 2.1833: just outside the tolerance
    };
    // The check takes model and size as arguments, so phones can be tested without an engine or a
    // change to the global screen size.
    for (const Case& c : cases)
        EXPECT_EQ(XAdaptor::IsIphoneX(c.model, c.width, c.height), c.expected)
            << c.model << " " << c.width << "x" << c.height;
}

TEST(XAdaptor, MovesTheTopEdgeDownOnNotchedScreensOnly) {
    // The desktop's model names no phone, so the screen decides.
    ASSERT_EQ(DeviceServices::DeviceModel().find("iPhone"), std::string::npos);
    Engine engine(std::make_unique<FixedStepClock>(1.0 / 60));
    struct Case {
        int width, height;
        float expectedTop;
    };
    // The first screen has the notched shape, and its top offset goes from -10 to -65, which is 55
    // units further down. The 16:9 screen keeps its -10.
    for (Case c : {Case{1080, 2340, -65}, Case{1080, 1920, -10}}) {
        ScreenSizeScope screen(c.width, c.height);
        SceneObject* parent = SceneObject::Create("Root");
        RectTransform::Of(parent)->SetSizeDelta({1080, 1920});
        SceneObject* object = SceneObject::Create("SafeArea", parent);
        // The object stays inactive until its rectangle and adaptor are set up, so the activation
        // below is the first time the adaptor is enabled.
        object->SetActive(false);
        auto* rect = RectTransform::Of(object);
        // With anchors stretched over the parent, the offsets are distances from the parent's
        // edges, so a more negative OffsetMax y moves the top edge down and leaves the bottom edge
        // where it is.
        rect->SetAnchors({0, 0}, {1, 1});
        rect->SetOffsetMin({5, 20});
        rect->SetOffsetMax({-5, -10});
        object->AddComponent<XAdaptor>();
        object->SetActive(true);
        EXPECT_FLOAT_EQ(rect->OffsetMax().y, c.expectedTop) << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(rect->OffsetMax().x, -5);
        EXPECT_EQ(rect->OffsetMin(), (Vec2{5, 20}));
    }
    // An object without a rectangle is left alone (none is added).
    ScreenSizeScope screen(1080, 2340);
    // The screen has the notched shape here, so the adaptor has a reason to act and still must not
    // add a rectangle.
    SceneObject* bare = SceneObject::Create("Bare");
    bare->AddComponent<XAdaptor>();
    EXPECT_EQ(bare->GetComponent<RectTransform>(), nullptr);
}

// --- Hole and HoleImage ---

class HoleTest : public UiSceneTest {
protected:
    void SetUp() override { OpenDisplay(); }
    // A white page below, and above it a 300x300 mask at the centre with a black half-dim overlay inside.
    void BuildOverlay(bool pHole) {
        Box("Page", nullptr, {0, 0}, {1080, 1920}, Color::White());
        SceneObject* area = Box("Area", nullptr, {0, 0}, {300, 300});
        // The area's own image is off, so the colours and hits in these tests come from the page
        // and the overlay.
        area->GetComponent<Image>()->SetEnabled(false);
        // Both variants share the same area and overlay, so a different touch result comes from
        // Hole or Mask alone.
        if (pHole)
            area->AddComponent<Hole>();
        else
            area->AddComponent<Mask>();
        SceneObject* overlay = SceneObject::Create("Overlay", area);
        overlay->SetLayer(Layers::UI);
        // The overlay is as large as the page and reaches far beyond its 300x300 parent; HoleImage
        // draws the part outside the mask, where a usual masked image would be cut off.
        RectTransform::Of(overlay)->SetSizeDelta({1080, 1920});
        overlay->AddComponent<HoleImage>()->SetColor({0, 0, 0, 0.5f});
        engine.Step();
    }
    std::string HitAt(Vec2 pCanvas) {
        // The point goes from canvas to reference to screen coordinates, because the raycast takes
        // screen positions.
        return FirstHit(display->Events().RaycastAll(Screen::ReferenceToScreen(RefOf(pCanvas))));
    }
};

TEST_F(HoleTest, OverlayDimsEverythingButTheMaskArea) {
    BuildOverlay(true);
    EXPECT_EQ(ToRgba(PixelAtCanvas({0, 0})), (Rgba{255, 255, 255, 255})) << "the hole";
    EXPECT_EQ(ToRgba(PixelAtCanvas({100, -100})), (Rgba{255, 255, 255, 255}));
    // The area reaches from -150 to 150 on both axes, so {200, 0} is just 50 units outside it,
    // while {100, -100} above is still within.
    for (Vec2 outside : {Vec2{0, 400}, Vec2{-400, -800}, Vec2{200, 0}}) {
        Rgba dimmed = ToRgba(PixelAtCanvas(outside));
        // Half-transparent black over white gives 255 * 0.5 = 127.5; the tolerance of 2 allows for
        // rounding in the blend.
        EXPECT_NEAR(dimmed.r, 128, 2) << outside.x << "," << outside.y;
    }
}

TEST_F(HoleTest, TouchesPassThroughTheHoleButAPlainMaskCatchesThemInItsArea) {
    struct Case {
        bool hole;
        Vec2 point;
        const char* firstHit;
    };
    // Outside the area the touch reaches the page in both variants, although the overlay is drawn
    // there. The variants differ inside the area, where Hole lets the touch through to the page
    // and Mask lets the overlay take it.
    const Case cases[] = {
        {true, {0, 0}, "Page"},     // inside the hole
        {true, {0, 600}, "Page"},   // on the dim overlay
        {false, {0, 0}, "Overlay"}, // a plain mask lets its overlay catch the touch in the hole
        {false, {0, 600}, "Page"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.hole ? "hole" : "mask") << " at " << c.point.x << "," << c.point.y);
        // Children are removed from the last to the first, so a removal doesn't shift the indices
        // still to come. Testing before the decrement keeps the unsigned index from wrapping when
        // there are no children.
        for (size_t i = canvasObject->ChildCount(); i-- > 0;)
            engine.GetWorld().DestroyImmediate(canvasObject->Child(i));
        BuildOverlay(c.hole);
        EXPECT_EQ(HitAt(c.point), c.firstHit);
    }
}

TEST_F(HoleTest, HoleImageOutsideAnyMaskDrawsLikeAnImage) {
    Box("Page", nullptr, {0, 0}, {1080, 1920}, Color::White());
    SceneObject* overlay = SceneObject::Create("Overlay", canvasObject);
    RectTransform::Of(overlay)->SetSizeDelta({1080, 1920});
    // With no mask above it there is no area to leave out, so the opaque black covers the centre
    // as well, the very place that stayed white in the dimming test.
    overlay->AddComponent<HoleImage>()->SetColor({0, 0, 0, 1});
    engine.Step();
    EXPECT_EQ(ToRgba(PixelAtCanvas({0, 0})), (Rgba{0, 0, 0, 255}));
}

// --- Level files ---

TEST(UiComponents, LevelFilesNameTheWidgetsAndTheirFields) {
    // Builds one level that uses the widgets with their fields, checks what arrived in the
    // components, then writes the level out and reads it back. Both registrations come first,
    // since a level names its components by their registered type.
    Engine engine(std::make_unique<FixedStepClock>(1.0 / 60));
    RegisterEngineComponents();
    RegisterUiComponents();
    for (const char* name : {"UIManager",     "PanelGame",         "PanelTopBar", "PanelBuyNoAds", "PanelLoading",
                             "PanelSettings", "PanelSpecialLevel", "PanelTips",   "LangText",      "LangImage",
                             "MMOLevelBar",   "UIToggleSwap",      "UIButtonAni", "Animator",      "ImageFrameAni",
                             "WExpander",     "XAdaptor",          "Hole",        "HoleImage",     "HUDBase"})
        EXPECT_TRUE(ComponentRegistry::Has(name)) << name;

    auto level = nlohmann::json::parse(R"({
      "name": "Level",
      "children": [
        {"name": "Toggle", "components": [
          {"type": "UIToggleSwap", "fields": {"mSignOn": "Toggle/On", "mIsOn": true, "mClickSound": "Right"}}],
         "children": [{"name": "On"}]},
        {"name": "Press", "components": [
          {"type": "Animator", "fields": {"scaleStates": ["Normal", "Pressed"], "scaleValues": [1, 0.9],
                                          "scaleDurations": [0.1, 0.1], "scaleEases": [0, 0]}},
          {"type": "UIButtonAni"}]},
        {"name": "Frames", "components": [
          {"type": "ImageFrameAni", "fields": {"mSprFrames": ["Image/UI/Diamond", "Image/UI/RewardCoin"],
                                               "mFrameRate": 12}}]},
        {"name": "Flag", "components": [
          {"type": "LangImage", "fields": {"FitSize": true, "mLangTypes": [0, 1],
                                           "mLangSprites": ["Image/UI/NoAds", "Image/UI/Hint"]}}]},
        {"name": "Hole", "components": [{"type": "Hole"}], "children": [
          {"name": "Dim", "components": [{"type": "HoleImage", "fields": {"maskInverted": false}}]}]},
        {"name": "Wide", "components": [{"type": "WExpander", "fields": {"mUIWidth": 720, "mUIHeight": 1280}}]},
        {"name": "Safe", "components": [{"type": "XAdaptor", "fields": {"OffsetY": 80}}]}
      ]})");
    // The sprite names in the level are looked up under the resource root. That root is global, so
    // it is set for this one call and put back before an assertion can leave the test.
    auto previousRoot = Resources::Root();
    Resources::SetRoot(QB_SOURCE_ASSETS_DIR);
    SceneObject* root = Prefab::Instantiate(level, nullptr, "widgets");
    Resources::SetRoot(previousRoot);
    ASSERT_NE(root, nullptr);
    auto* toggle = root->Find("Toggle")->GetComponent<UIToggleSwap>();
    // The reference was written as the path "Toggle/On", counted from the level's root. The level
    // names no off sign, which the toggle allows.
    EXPECT_EQ(toggle->mSignOn.Get(), root->Find("Toggle/On"));
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_EQ(toggle->mClickSound, AudioClipType::Right);
    EXPECT_TRUE(root->Find("Press")->GetComponent<Animator>()->HasState("Pressed"));
    auto* frames = root->Find("Frames")->GetComponent<ImageFrameAni>();
    ASSERT_EQ(frames->mSprFrames.size(), 2u);
    EXPECT_EQ(frames->mSprFrames[1]->Name(), "Image/UI/RewardCoin");
    EXPECT_EQ(frames->mFrameRate, 12);
    auto* flag = root->Find("Flag")->GetComponent<LangImage>();
    ASSERT_EQ(flag->mLangSprites.size(), 2u);
    // The file holds two parallel lists, types and sprites, which are joined by position: the
    // second type, 1, arrives as English together with the second sprite.
    EXPECT_EQ(flag->mLangSprites[1].LangType, LanguageType::English);
    EXPECT_EQ(flag->mLangSprites[1].LSprite, "Image/UI/Hint");
    // The level says false for maskInverted, yet the widget still reports true, so a level file
    // can't turn the hole back into a normal mask.
    EXPECT_TRUE(root->Find("Hole/Dim")->GetComponent<HoleImage>()->MaskInverted()) << "always inverted";
    EXPECT_FLOAT_EQ(root->Find("Wide")->GetComponent<WExpander>()->mUIWidth, 720);
    EXPECT_FLOAT_EQ(root->Find("Safe")->GetComponent<XAdaptor>()->OffsetY, 80);

    // Written back, the same fields come out.
    nlohmann::json written = Prefab::Write(*root);
    SceneObject* again = Prefab::Instantiate(written, nullptr, "written");
    ASSERT_NE(again, nullptr);
    // The comparison is between two written forms. The level text above would not serve, as it
    // holds values the widgets don't keep, such as the false for maskInverted.
    EXPECT_EQ(Prefab::Write(*again), written);
}

TEST(UiComponents, UnknownClickSoundIsReported) {
    Engine engine(std::make_unique<FixedStepClock>(1.0 / 60));
    RegisterUiComponents();
    // The capture starts before the level is built, because the unknown name is reported while the
    // fields are read.
    LogCapture log;
    auto level = nlohmann::json::parse(
        R"({"name": "Toggle", "components": [{"type": "UIToggleSwap", "fields": {"mClickSound": "Boing"}}]})");
    SceneObject* root = Prefab::Instantiate(level, nullptr, "toggle");
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(log.ContainsError("no sound kind Boing"));
    // An unknown sound doesn't stop the build: the object is created, and its click sound is None.
    EXPECT_EQ(root->GetComponent<UIToggleSwap>()->mClickSound, AudioClipType::None);
}
