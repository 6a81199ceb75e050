// The currency counter: change pop-ups, coin fly-ins with the stepped count-up, short numbers, projection of world
// points into the icon; and the bar that wraps it.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "support/EngineFixture.h"
#include "ui/UIUtils.h"
#include "ui/widgets/ResBar.h"
#include "ui/widgets/ResShower.h"

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

namespace {

// Builds a pill with an icon, two texts and a coin template under a canvas seen by a camera, then
// wires them into the counter by hand. Each test starts after one engine step, with an empty
// record of shown counts unless that step refreshed the counter.
class ResShowerTest : public EngineTest {
protected:
    ResShowerTest() {
        SceneObject* cameraObject = SceneObject::Create("Main Camera");
        cameraObject->transform().localPosition = {0, 0, -10};
        camera = cameraObject->AddComponent<engine::Camera>();
        SceneObject* root = SceneObject::Create("Canvas");
        root->AddComponent<engine::Canvas>()->SetWorldCamera(camera);
        pill = Element(root, "Pill", {400, -900}, {300, 100});
        icon = Element(pill, "Icon", {-108, 0}, {72, 72});
        SceneObject* count = Element(pill, "Count", {40, 0}, {180, 80});
        SceneObject* change = Element(pill, "Change", {20, 0}, {260, 70});
        SceneObject* coin = Element(pill, "Coin", {0, 0}, {64, 64});
        coin->AddComponent<engine::Image>();
        // The template stays hidden; the coins that fly are clones, which the tests expect to be
        // active.
        coin->SetActive(false);

        shower = pill->AddComponent<ResShower>();
        shower->mRctBg = engine::RectTransform::Of(pill);
        shower->mRctCurrencyIcon = engine::RectTransform::Of(icon);
        shower->mTxtCurrency = count->AddComponent<engine::Text>();
        shower->mTxtCurrencyChange = change->AddComponent<engine::Text>();
        shower->mTplCurrency = coin;
        shower->mAddColor = {0, 0.8f, 0, 1};
        shower->mReduceColor = {0.9f, 0, 0, 1};
        // Comes after the references are wired and before the callback is set, so a refresh during
        // the set-up is not recorded.
        shower->Init(nullptr, nullptr);
        shower->DelResRefresh = [this] { shown.push_back(shower->CurrentNum()); };
        engine.Step();
    }

    // The position is relative to the parent, so the icon sits 108 to the left within the pill
    // wherever the pill is placed.
    static SceneObject* Element(SceneObject* pParent, const char* pName, Vec2 pPos, Vec2 pSize) {
        SceneObject* object = SceneObject::Create(pName, pParent);
        auto* rect = engine::RectTransform::Of(object);
        rect->SetSizeDelta(pSize);
        rect->SetAnchoredPosition(pPos);
        return object;
    }
    // Flying coins are children of the icon, while their template hangs under the pill and is not
    // counted. Children that are no longer alive are skipped, so a landed coin does not count even
    // if it is still attached.
    std::vector<SceneObject*> Coins() const {
        std::vector<SceneObject*> coins;
        for (size_t i = 0; i < icon->ChildCount(); ++i)
            if (icon->Child(i)->IsAlive()) coins.push_back(icon->Child(i));
        return coins;
    }
    // Adding a half rounds to the nearest frame. Without it a product such as 0.35 * 60, which may
    // come out just under 21, could be cut to 20 frames.
    void RunSeconds(float pSeconds) { engine.RunFrames(static_cast<int>(pSeconds * 60.0f + 0.5f)); }
    engine::Text* Change() const { return shower->mTxtCurrencyChange.Get(); }

    engine::Camera* camera;
    SceneObject* pill;
    SceneObject* icon;
    ResShower* shower;
    std::vector<int> shown;
};

} // namespace

TEST_F(ResShowerTest, ChangePopUpSignAndColour) {
    // Zero is the split case: its text takes the plus sign, but its colour is the one for losses.
    struct Case {
        int change;
        const char* text;
        bool gain;
    } cases[] = {{12, "+12", true}, {-300, "-300", false}, {0, "+0", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        shower->PopResChange(c.change);
        EXPECT_EQ(Change()->GetText(), c.text);
        engine::Color expected = c.gain ? shower->mAddColor : shower->mReduceColor;
        engine::Color color = Change()->GetColor();
        // The fade drives the alpha, so it is replaced by 1 here and checked separately below.
        EXPECT_EQ((engine::Color{color.r, color.g, color.b, 1}), expected);
        EXPECT_EQ(color.a, 0) << "it fades in from transparent";
        EXPECT_EQ(Change()->Rect()->AnchoredPosition(), (Vec2{20, 0})) << "it starts from its rest position";
        // Lets the pop-up finish, so that the next case starts from rest and not from the middle
        // of an animation.
        RunSeconds(2);
    }
}

TEST_F(ResShowerTest, ChangePopUpDropsShowsAndReturnsAndARepeatRestartsIt) {
    shower->PopResChange(5);
    // By 0.35 s the text has dropped 100 units and is fully opaque. At 0.95 s in total it is still
    // held; by 1.5 s it is back at rest and transparent, as the end of this test shows.
    RunSeconds(0.35f);
    EXPECT_NEAR(Change()->Rect()->AnchoredPosition().y, -100, 0.5f);
    EXPECT_EQ(Change()->Rect()->AnchoredPosition().x, 20);
    EXPECT_NEAR(Change()->Alpha(), 1, 0.001f);
    RunSeconds(0.6f);
    EXPECT_NEAR(Change()->Alpha(), 1, 0.001f) << "held for 0.8 s";

    // A new pop-up in the middle starts over: transparent at rest, then the whole drop again.
    shower->PopResChange(-7);
    EXPECT_EQ(Change()->Alpha(), 0);
    EXPECT_EQ(Change()->Rect()->AnchoredPosition(), (Vec2{20, 0}));
    // The first pop-up would have faded out between 0.95 s and 1.5 s of its own time, which falls
    // in the first 0.55 s of this one. Full alpha after 1 s shows that the restart stopped it.
    RunSeconds(1.0f);
    EXPECT_NEAR(Change()->Alpha(), 1, 0.001f) << "the earlier fade-out no longer runs";
    RunSeconds(0.5f);
    EXPECT_NEAR(Change()->Rect()->AnchoredPosition().y, 0, 0.001f);
    EXPECT_NEAR(Change()->Alpha(), 0, 0.001f);
}

TEST_F(ResShowerTest, SteppedCountUpEndsExactlyOnTheFinalCount) {
    struct Case {
        int start, flyCount, coinCount, finalCount;
        std::vector<int> steps;
    };
    std::vector<int> fifty;
    // Nineteen steps of 2 run from 102 to 138. The twentieth jumps by 12 to 150 and makes up for
    // the remainder of the whole-number division.
    for (int i = 1; i <= 19; ++i)
        fifty.push_back(100 + 2 * i);
    fifty.push_back(150);
    Case cases[] = {
        {100, 20, 50, 150, fifty},    // 50 / 20 = 2 a step; the last step sets the total
        {10, 3, 3, 20, {11, 12, 20}}, // steps of 1; the last sets the final count whatever it is
        {0, 4, 2, 2, {1, 2, 3, 2}},   // more coins than diamonds: steps of 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coinCount);
        shower->RefreshRes(c.start);
        // Cleared after the starting count is set, so that only the steps of the count-up are
        // compared.
        shown.clear();
        shower->FlyRes({0, 0, 0}, c.flyCount, c.coinCount, c.finalCount);
        EXPECT_EQ(static_cast<int>(Coins().size()), c.flyCount);
        EXPECT_EQ(Change()->GetText(), "+" + std::to_string(c.coinCount));
        RunSeconds(0.95f);
        EXPECT_TRUE(shown.empty()) << "counting starts 1 s after the fly-in";
        // That makes 2.95 s in all. The twentieth coin lands at 0.3 + 19 * 0.02 + 0.5 = 1.18 s, so
        // the coins are gone and the counting is over by then.
        RunSeconds(2);
        EXPECT_EQ(shown, c.steps);
        EXPECT_EQ(shower->mTxtCurrency->GetText(), std::to_string(c.finalCount));
        EXPECT_TRUE(Coins().empty());
    }
}

TEST_F(ResShowerTest, FlyWithoutCoinsStillEndsOnTheFinalCount) {
    shower->RefreshRes(5);
    shown.clear();
    // With no coins there is no step size to divide out and no landing to wait for. The counter
    // still waits its second and then refreshes once, straight to 14.
    shower->FlyRes({0, 0, 0}, 0, 9, 14);
    EXPECT_TRUE(Coins().empty());
    RunSeconds(1.1f);
    EXPECT_EQ(shown, (std::vector<int>{14}));
}

TEST_F(ResShowerTest, CoinsBurstFromTheWorldPointAndLandOneAfterAnother) {
    Vec3 from = SceneObject::Create("Source")->WorldPosition() + Vec3{1.5f, -2, 0};
    shower->FlyRes(from, 20, 20, 20);
    // The coins are children of the icon, so the world point is converted into the icon's space
    // before it is compared with their positions.
    Vec2 start = icon->InverseTransformPoint(from).XY();
    for (SceneObject* coin : Coins()) {
        EXPECT_TRUE(coin->ActiveSelf());
        EXPECT_EQ(coin->transform().localScale, Vec3::One());
        Vec2 at = engine::RectTransform::Of(coin)->AnchoredPosition();
        EXPECT_NEAR(at.x, start.x, 0.01f);
        EXPECT_NEAR(at.y, start.y, 0.01f);
    }
    // Coin i lands 0.3 + i * 0.02 + 0.5 s after the fly-in.
    RunSeconds(0.75f);
    EXPECT_EQ(Coins().size(), 20u);
    RunSeconds(0.1f);
    size_t landed = 20 - Coins().size();
    EXPECT_GE(landed, 1u);
    EXPECT_LT(landed, 20u);
    RunSeconds(0.4f);
    EXPECT_TRUE(Coins().empty());
}

TEST_F(ResShowerTest, ShortFormAndBackgroundThatFollowsTheText) {
    shower->mUseShort = true;
    shower->RefreshRes(12345);
    EXPECT_EQ(shower->mTxtCurrency->GetText(), "12.3K");
    EXPECT_EQ(engine::RectTransform::Of(pill)->SizeDelta().x, 300) << "fixed length by default";

    shower->mFixLength = false;
    shower->mUseShort = false;
    shower->RefreshRes(1234567);
    EXPECT_EQ(shower->mTxtCurrency->GetText(), "1234567");
    // With the fixed length off, the width becomes the text's preferred width plus 124, while the
    // height keeps its 100.
    EXPECT_FLOAT_EQ(engine::RectTransform::Of(pill)->SizeDelta().x, shower->mTxtCurrency->PreferredWidth() + 124);
    EXPECT_EQ(engine::RectTransform::Of(pill)->SizeDelta().y, 100);
}

TEST_F(ResShowerTest, WorldPointsProjectIntoTheRectangleWithOrWithoutCameras) {
    auto* rect = engine::RectTransform::Of(icon);
    Vec3 world{2, 3, 0};
    Vec2 expected = icon->InverseTransformPoint(world).XY();
    // With the same camera on both sides, projecting to the screen and back cancels out, and with
    // none the point is used directly, so both must match the plain inverse transform. The cast is
    // needed because the braced list has to have a single element type, and a bare nullptr has its
    // own.
    for (engine::Camera* cam : {static_cast<engine::Camera*>(nullptr), camera}) {
        Vec2 local = ResShower::GetLocalPosInRect(world, rect, cam, cam);
        EXPECT_NEAR(local.x, expected.x, 0.05f);
        EXPECT_NEAR(local.y, expected.y, 0.05f);
    }
    // Through the main camera alone the screen point is read as a point of an overlay canvas.
    Vec2 screen = camera->WorldToScreenPoint(world).XY();
    Vec2 overlay = icon->InverseTransformPoint(Vec3{screen.x, screen.y, 0}).XY();
    Vec2 local = ResShower::GetLocalPosInRect(world, rect, camera, nullptr);
    EXPECT_NEAR(local.x, overlay.x, 0.05f);
    EXPECT_NEAR(local.y, overlay.y, 0.05f);
    // Without a rectangle there is no space to convert into, and the result is the zero point.
    EXPECT_EQ(ResShower::GetLocalPosInRect(world, nullptr, nullptr, nullptr), (Vec2{0, 0}));
}

// The short form cuts to one decimal and does not round: 10099 is 10.099 thousand, which rounding
// would turn into 10.1K. A zero decimal is dropped, hence 10K. INT_MAX, 2147483647, gives 2.1B.
// Numbers below 10000, negative ones included, stay as they are.
TEST(NumForShort, ThousandsFromTenThousandThenMillionsAndBillions) {
    struct Case {
        int n;
        const char* text;
    } cases[] = {{0, "0"},         {-5, "-5"},      {9999, "9999"},    {10000, "10K"},     {10099, "10K"},
                 {12345, "12.3K"}, {1000000, "1M"}, {1100000, "1.1M"}, {1000000000, "1B"}, {INT_MAX, "2.1B"}};
    for (const Case& c : cases) {
        EXPECT_EQ(UIUtils::NumForShort(c.n), c.text) << c.n;
        EXPECT_EQ(ResShower::NumForShort(c.n), c.text) << c.n;
    }
}

TEST_F(ResShowerTest, BarClampsTheFlyingCoinsAndDividesTheAmount) {
    auto* bar = pill->AddComponent<ResBar>();
    bar->mResShower = shower;
    int notified = 0;
    bar->DelResRefresh = [&] { ++notified; };
    bar->InitBar(40, false, nullptr, nullptr);
    EXPECT_EQ(shower->CurrentNum(), 40);
    EXPECT_EQ(notified, 1) << "the counter's refreshes reach the bar's callback";

    // The coin count is the added amount held between 1 and 20, so 50 gives 20 coins and 0 still
    // gives one. The pop-up shows the amount divided by the delta in whole numbers, 7 / 2 = 3, and
    // a delta of 0 gives 0 without dividing.
    struct Case {
        int add, delta;
        size_t coins;
        const char* popped;
    } cases[] = {{50, 1, 20, "+50"}, {0, 1, 1, "+0"}, {7, 2, 7, "+3"}, {9, 0, 9, "+0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.add);
        bar->mFlyDelta = c.delta;
        bar->FlyRes({0, 0, 0}, c.add, 40 + c.add);
        EXPECT_EQ(Coins().size(), c.coins);
        EXPECT_EQ(Change()->GetText(), c.popped);
        RunSeconds(2);
        // The final count is passed in as a total, so it does not depend on the divided amount or
        // on where the previous case ended.
        EXPECT_EQ(shower->CurrentNum(), 40 + c.add);
    }

    // The change and the new count are independent: the counter stood at 49, and 49 - 15 would be
    // 34, but it shows the 25 it was given, without a frame in between.
    bar->PopRes(-15, 25);
    EXPECT_EQ(Change()->GetText(), "-15");
    EXPECT_EQ(shower->CurrentNum(), 25);
}

TEST_F(ResShowerTest, BarShowsTheIconOfItsCurrencyAtThePictureSize) {
    auto* bar = pill->AddComponent<ResBar>();
    bar->mResShower = shower;
    bar->mImgResIcon = icon->AddComponent<engine::Image>();
    bar->mSprNormal = "Image/UI/Diamond";
    bar->mSprRobux = "Image/UI/RewardCoin";
    // The second argument picks the picture: true takes mSprRobux, false mSprNormal. The icon was
    // laid out at 72 by 72 and takes on the size of the picture, 128 by 128.
    bar->InitBar(0, true, nullptr, nullptr);
    EXPECT_EQ(bar->mImgResIcon->SpritePath(), "Image/UI/RewardCoin");
    EXPECT_EQ(engine::RectTransform::Of(icon)->SizeDelta(), (Vec2{128, 128}));
    // The bar can be initialised again, and the icon then follows the new currency.
    bar->InitBar(0, false, nullptr, nullptr);
    EXPECT_EQ(bar->mImgResIcon->SpritePath(), "Image/UI/Diamond");
}
