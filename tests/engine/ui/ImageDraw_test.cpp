// Drawing of images and the UI tree: fills, tint and alpha, alpha groups, masks and holes, drawing order.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/FrameProfile.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/AlphaGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/PrepareAhead.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSceneFixture.h"

using namespace engine;

namespace {
// Share of lit pixels (any channel above half) in a block of the frame.
float LitShare(const Display& pDisplay, int pX0, int pY0, int pX1, int pY1) {
    // The bounds are half-open, so neighbouring blocks share no pixel: 170 to 370 by 380 to 580
    // counts 200 x 200 = 40000 pixels, and its four 100-pixel quadrants add up to exactly the same
    // set.
    int lit = 0, total = 0;
    for (int y = pY0; y < pY1; ++y)
        for (int x = pX0; x < pX1; ++x, ++total) {
            Color c = pDisplay.PixelAt(x, y);
            if (c.r > 0.5f || c.g > 0.5f || c.b > 0.5f) ++lit;
        }
    // An empty block gives 0 instead of a division by zero.
    return total ? static_cast<float>(lit) / static_cast<float>(total) : 0;
}

// One row of the fill table. The amount and the quadrants describe the same picture, so the mean
// of the four quadrants has to equal the amount: for 0.75 from the top, (1 + 1 + 0.5 + 0.5) / 4 =
// 0.75. A new row that breaks this cannot pass both checks.
struct FillCase {
    const char* name;
    Image::FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    // Expected lit share of each quadrant of the image: top-left, top-right, bottom-left, bottom-right.
    float quadrants[4];
};

// What an origin number means depends on the method: for Horizontal 0 is left and 1 right, for
// Vertical 0 is bottom and 1 top, for Radial360 0 is bottom and 2 top. Clockwise from the bottom
// runs up the left side, hence {1, 0, 1, 0} at one half. Radial90 at one half sweeps 45 degrees
// from the left edge, which fills the top-left quadrant and cuts the two beside it along the
// diagonal.
const FillCase kFillCases[] = {
    {"HorizontalFromLeft", Image::FillMethod::Horizontal, 0, true, 0.25f, {0.5f, 0, 0.5f, 0}},
    {"HorizontalFromRight", Image::FillMethod::Horizontal, 1, true, 0.5f, {0, 1, 0, 1}},
    {"VerticalFromTop", Image::FillMethod::Vertical, 1, true, 0.75f, {1, 1, 0.5f, 0.5f}},
    {"VerticalFromBottom", Image::FillMethod::Vertical, 0, true, 0.5f, {0, 0, 1, 1}},
    {"RadialFromTopClockwise", Image::FillMethod::Radial360, 2, true, 0.25f, {0, 1, 0, 0}},
    {"RadialFromTopCounterClockwise", Image::FillMethod::Radial360, 2, false, 0.25f, {1, 0, 0, 0}},
    {"RadialHalfFromBottom", Image::FillMethod::Radial360, 0, true, 0.5f, {1, 0, 1, 0}},
    {"RadialEighth", Image::FillMethod::Radial360, 2, true, 0.125f, {0, 0.5f, 0, 0}},
    {"Radial90FromBottomLeft", Image::FillMethod::Radial90, 0, true, 0.5f, {1, 0.5f, 0.5f, 0}},
    {"Radial180FromBottom", Image::FillMethod::Radial180, 0, true, 0.5f, {1, 0, 1, 0}},
    {"Empty", Image::FillMethod::Radial360, 0, true, 0, {0, 0, 0, 0}},
};
// Compares red, green and blue within the tolerance and leaves alpha out. One combined check
// prints both colours once on failure.
void ExpectColor(Color pActual, Rgba pExpected, int pTolerance = 8) {
    Rgba a = ToRgba(pActual);
    EXPECT_TRUE(std::abs(a.r - pExpected.r) <= pTolerance && std::abs(a.g - pExpected.g) <= pTolerance &&
                std::abs(a.b - pExpected.b) <= pTolerance)
        << a << " is not near " << pExpected;
}
} // namespace

class ImageDrawTest : public UiSceneTest {
protected:
    // Half scale: canvas units are centred and y points up, so canvas point (x, y) lands at pixel
    // (270 + x / 2, 480 - y / 2). The pixel blocks used below are worked out from this.
    void SetUp() override { OpenDisplay(540, 960); }
    FixtureResources resources;
};

TEST_F(ImageDrawTest, FillAmountDrawsTheExpectedPart) {
    // 400 x 400 units at 0.5 pixels per unit: a 200-pixel square with its top-left corner at (170, 380).
    SceneObject* box = Box("fill", nullptr, {0, 0}, {400, 400});
    auto* image = box->GetComponent<Image>();
    image->SetType(Image::Type::Filled);
    std::vector<uint32_t> white(16 * 16, 0xFFFFFFFFu);
    // A plain rectangle, then a picture: textured polygons take another path.
    for (auto sprite : {std::shared_ptr<Sprite>(), Sprite::FromPixels(16, 16, white.data())}) {
        // The first round passes a null sprite, which draws a plain rectangle. The picture is all
        // white, so both rounds share one table of expected shares.
        image->SetSprite(sprite);
        for (const FillCase& c : kFillCases) {
            // Names the row and the round in each failure, since all cases run through the same
            // checks.
            SCOPED_TRACE(std::string(c.name) + (sprite ? " with picture" : ""));
            image->SetFillMethod(c.method);
            image->SetFillOrigin(c.origin);
            image->SetFillClockwise(c.clockwise);
            image->SetFillAmount(c.amount);
            engine.Step();
            // The share of the whole square catches a wrong amount but not a wrong side: a quarter
            // from the left and a quarter from the right both give 0.25. The quadrants below tell
            // them apart.
            EXPECT_NEAR(LitShare(*display, 170, 380, 370, 580), c.amount, 0.02f);
            // The corners come in the order of FillCase::quadrants: top-left, top-right,
            // bottom-left, bottom-right. Pixel rows count downwards, so the smaller y is the top.
            const int x[4] = {170, 270, 170, 270}, y[4] = {380, 380, 480, 480};
            for (int q = 0; q < 4; ++q)
                EXPECT_NEAR(LitShare(*display, x[q], y[q], x[q] + 100, y[q] + 100), c.quadrants[q], 0.03f) << q;
        }
    }
}

TEST_F(ImageDrawTest, TexturedRadialFillSurvivesRoundingAtTheEdges) {
    // Clipping the fill wedge can put texture coordinates a hair outside 0..1; SDL refuses such polygons.
    std::vector<uint32_t> white(16 * 16, 0xFFFFFFFFu);
    // At half scale these are squares of 60, 65 and 125 pixels, so two of them have their edges
    // between whole pixels when centred on (270, 480).
    for (float size : {120.0f, 130.0f, 250.0f}) {
        SCOPED_TRACE(size);
        SceneObject* box = Box("fill", nullptr, {0, 0}, {size, size});
        auto* image = box->GetComponent<Image>();
        image->SetSprite(Sprite::FromPixels(16, 16, white.data()));
        image->SetType(Image::Type::Filled);
        image->SetFillOrigin(2);
        image->SetFillAmount(0.75f);
        engine.Step();
        // A quarter of the size in units is half the side in pixels. The cut to whole pixels keeps
        // the block inside the box: 130 units give 32, a block of 64 pixels in a square of 65.
        int half = static_cast<int>(size / 4);
        EXPECT_NEAR(LitShare(*display, 270 - half, 480 - half, 270 + half, 480 + half), 0.75f, 0.03f);
        // All boxes share one centre. Left visible, this one would light pixels that the next,
        // larger one might fail to draw, and the share could pass wrongly.
        box->SetActive(false);
    }
}

// Two nested groups above one box, so that each factor can be changed alone. The same objects are
// redrawn after every change, which also shows that a new group alpha reaches a box already drawn.
TEST_F(ImageDrawTest, ColourAlphaAndGroupsMultiply) {
    SceneObject* group = SceneObject::Create("group", canvasObject);
    RectTransform::Of(group)->StretchToParent();
    auto* alphaGroup = group->AddComponent<AlphaGroup>();
    SceneObject* inner = SceneObject::Create("inner", group);
    RectTransform::Of(inner)->StretchToParent();
    auto* innerGroup = inner->AddComponent<AlphaGroup>();
    SceneObject* box = Box("box", inner, {0, 0}, {200, 200}, Color{1, 0.5f, 0, 0.5f});

    alphaGroup->SetAlpha(0.5f);
    innerGroup->SetAlpha(0.5f);
    engine.Step();
    // Orange at alpha 0.5 * 0.5 * 0.5 over black.
    Rgba c = ToRgba(PixelAtCanvas({0, 0}));
    // 255 * 0.125 is about 32 for red; green starts at half of that, about 16.
    EXPECT_NEAR(c.r, 32, 2);
    EXPECT_NEAR(c.g, 16, 2);
    EXPECT_EQ(c.b, 0);

    // The inner group now cuts off the outer one, leaving 0.5 * 0.5 = 0.25 and a red of about 64.
    innerGroup->SetIgnoreParentGroups(true);
    engine.Step();
    EXPECT_NEAR(ToRgba(PixelAtCanvas({0, 0})).r, 64, 2);

    // The inner group has to heed its parent again, otherwise the outer zero would not reach the
    // box. With it the product is 0 and only the black background is left.
    alphaGroup->SetAlpha(0);
    innerGroup->SetIgnoreParentGroups(false);
    engine.Step();
    EXPECT_EQ(ToRgba(PixelAtCanvas({0, 0})), (Rgba{0, 0, 0, 255}));
    box->SetActive(false);
}

TEST_F(ImageDrawTest, SpriteIsTintedAndGrey) {
    // The box has the same 2:1 shape as the picture of 4 x 2 pixels, so nothing is distorted and
    // the source pixels map to squares.
    SceneObject* box = Box("quad", nullptr, {0, 0}, {400, 200});
    auto* image = box->GetComponent<Image>();
    image->SetSpritePath("quad");
    engine.Step();
    // Each source pixel covers 100 x 100 units (50 x 50 pixels); sample the middle of each.
    ExpectColor(PixelAtCanvas({-150, 50}), Rgba{255, 0, 0, 255});
    ExpectColor(PixelAtCanvas({-50, 50}), Rgba{0, 255, 0, 255});
    ExpectColor(PixelAtCanvas({150, -50}), Rgba{255, 0, 255, 255});

    // White leaves the tint neutral, so only the alpha and the grey conversion change the result:
    // 255 * 0.299 * 0.5 is about 38.
    image->SetColor({1, 1, 1, 0.5f});
    image->SetGray(true);
    engine.Step();
    // Red in grey levels (0.299) at half alpha over black.
    Rgba grey = ToRgba(PixelAtCanvas({-150, 50}));
    EXPECT_NEAR(grey.r, 38, 2);
    // Grey means equal channels; these two checks are exact because a leftover of the red would
    // show as a difference between them.
    EXPECT_EQ(grey.r, grey.g);
    EXPECT_EQ(grey.g, grey.b);
}

TEST_F(ImageDrawTest, PreserveAspectFitsTheSpriteInside) {
    SceneObject* box = Box("quad", nullptr, {0, 0}, {400, 400});
    auto* image = box->GetComponent<Image>();
    image->SetSpritePath("quad");
    // Without this the picture would fill the square and both points at y = 150 and y = -150 would
    // be coloured. Fitted, it reaches only from y = -100 to y = 100.
    image->SetPreserveAspect(true);
    engine.Step();
    // A 2:1 picture in a square: 400 x 200 units, centred; above and below stay black.
    ExpectColor(PixelAtCanvas({-150, 50}), Rgba{255, 0, 0, 255});
    EXPECT_EQ(ToRgba(PixelAtCanvas({-150, 150})), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(ToRgba(PixelAtCanvas({-150, -150})), (Rgba{0, 0, 0, 255}));
}

TEST_F(ImageDrawTest, SlicedKeepsBordersAndStretchesTheCentre) {
    // 30 x 30 picture: a 10-unit red border around a green centre.
    std::vector<uint32_t> pixels(30 * 30, 0xFFFF0000u);
    // Pixels are written as alpha, red, green, blue from the highest byte down. Rows and columns
    // 10 to 19 become green, which leaves a ring 10 pixels wide.
    for (int y = 10; y < 20; ++y)
        for (int x = 10; x < 20; ++x)
            pixels[y * 30 + x] = 0xFF00FF00u;
    auto sprite = Sprite::FromPixels(30, 30, pixels.data());
    // The border matches the drawn ring on all four sides, so each slice holds a single colour.
    sprite->SetBorder({10, 10, 10, 10});
    SceneObject* box = Box("panel", nullptr, {0, 0}, {400, 200});
    auto* image = box->GetComponent<Image>();
    image->SetSprite(sprite);
    image->SetType(Image::Type::Sliced);
    engine.Step();
    // The box starts at x = -200 and its border ends at -190, so -195 is red and -180 already
    // green. Plain stretching would widen the border to 400 / 3, about 133 units, and make -180
    // red.
    EXPECT_EQ(ToRgba(PixelAtCanvas({-195, 0})), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(ToRgba(PixelAtCanvas({-180, 0})), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(ToRgba(PixelAtCanvas({0, 95})), (Rgba{255, 0, 0, 255}));
    // 50 units in from the right and from the top is well past the border, yet plain stretching
    // would still show red here.
    EXPECT_EQ(ToRgba(PixelAtCanvas({150, 50})), (Rgba{0, 255, 0, 255}));
}

// The mask spans -100 to 100 and the child 0 to 200 across, so only 0 to 100 of the child may
// show. The three points test the overlap, the clipped part and the mask without a child over it.
TEST_F(ImageDrawTest, MaskClipsChildrenAndHoleDrawsAroundIt) {
    SceneObject* mask = Box("mask", nullptr, {0, 0}, {200, 200}, Color{0, 0, 1, 1});
    mask->AddComponent<Mask>()->SetShowMaskGraphic(false);
    Box("child", mask, {100, 0}, {200, 100}, Color{1, 0, 0, 1});
    engine.Step();
    EXPECT_EQ(ToRgba(PixelAtCanvas({50, 0})), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(ToRgba(PixelAtCanvas({150, 0})), (Rgba{0, 0, 0, 255}));
    // Inside the mask but left of the child: black instead of blue proves that the mask's own
    // graphic is hidden while it still clips.
    EXPECT_EQ(ToRgba(PixelAtCanvas({-50, 0})), (Rgba{0, 0, 0, 255}));

    // A dim overlay covering the screen, cut out where the mask is.
    SceneObject* dim = Box("dim", mask, {0, 0}, {2000, 4000}, Color{0, 1, 0, 1});
    // Inverting turns the test round for this image alone: it draws only outside the mask, while
    // its sibling stays clipped to the inside. The overlay is larger than the canvas, so every
    // point outside the mask is covered.
    dim->GetComponent<Image>()->SetMaskInverted(true);
    engine.Step();
    EXPECT_EQ(ToRgba(PixelAtCanvas({-50, 0})), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(ToRgba(PixelAtCanvas({50, 0})), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(ToRgba(PixelAtCanvas({-300, 0})), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(ToRgba(PixelAtCanvas({0, 300})), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(ToRgba(PixelAtCanvas({300, -300})), (Rgba{0, 255, 0, 255}));
}

TEST_F(ImageDrawTest, DrawingOrderFollowsHierarchyCanvasesAndSortingOrder) {
    // World sprites beneath the canvas, by sorting order.
    std::vector<uint32_t> white(4, 0xFFFFFFFFu);
    auto sprite = Sprite::FromPixels(2, 2, white.data());
    sprite->SetSize({Sprite::kUnitsPerWorldUnit * 2, Sprite::kUnitsPerWorldUnit * 2});
    // Positions are in world units while the checks below use canvas units, hence the factor
    // kUnitsPerWorldUnit there. Each sprite is 2 world units wide.
    auto makeSprite = [&](const char* name, Color color, int order, Vec3 at) {
        SceneObject* o = SceneObject::Create(name);
        auto* r = o->AddComponent<SpriteRenderer>();
        r->SetSprite(sprite);
        r->SetColor(color);
        r->SetSortingOrder(order);
        o->transform().localPosition = at;
    };
    // The one with the higher order is created first, so drawing in order of creation would leave
    // red on top and fail.
    makeSprite("front", {0, 1, 0, 1}, 5, {-4, 0, 0});
    makeSprite("back", {1, 0, 0, 1}, 1, {-4, 0, 0});
    makeSprite("under", {0, 0, 1, 1}, 0, {4, 0, 0});

    // On the canvas: later siblings over earlier ones, children over parents.
    SceneObject* parent = Box("parent", nullptr, {0, 0}, {100, 100}, Color{1, 1, 0, 1});
    // The child covers x from 0 to 50 and the sibling -50 to 0, so they do not overlap and each is
    // tested against the parent alone.
    Box("child", parent, {25, 0}, {50, 100}, Color{1, 0, 1, 1});
    Box("sibling", nullptr, {-25, 0}, {50, 50}, Color{0, 1, 1, 1});
    // The canvas covers the world sprite on the right.
    Box("cover", nullptr, {4 * Sprite::kUnitsPerWorldUnit, 0}, {40, 40}, Color{1, 1, 1, 1});
    // An overlay draws over the camera canvas.
    SceneObject* overlayObject = SceneObject::Create("overlay");
    overlayObject->AddComponent<Canvas>()->SetMode(Canvas::RenderMode::ScreenSpaceOverlay);
    Box("top", overlayObject, {0, 300}, {50, 50}, Color{0.5f, 0.5f, 0.5f, 1});
    // Created after the overlay's box and larger than it, yet it must stay beneath because its
    // canvas draws first.
    Box("beneathOverlay", nullptr, {0, 300}, {100, 100}, Color{1, 0, 0, 1});
    engine.Step();

    EXPECT_EQ(ToRgba(PixelAtCanvas({-4 * Sprite::kUnitsPerWorldUnit, 0})), (Rgba{0, 255, 0, 255}));
    // 60 units off the centre is beyond the cover's half width of 20 but still within the sprite's
    // half width of one world unit.
    EXPECT_EQ(ToRgba(PixelAtCanvas({4 * Sprite::kUnitsPerWorldUnit + 60, 0})), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(ToRgba(PixelAtCanvas({4 * Sprite::kUnitsPerWorldUnit, 0})), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(ToRgba(PixelAtCanvas({40, 0})), (Rgba{255, 0, 255, 255}));
    // The sibling reaches only to y = 25, so the parent shows here.
    EXPECT_EQ(ToRgba(PixelAtCanvas({-40, 40})), (Rgba{255, 255, 0, 255}));
    EXPECT_EQ(ToRgba(PixelAtCanvas({-25, 0})), (Rgba{0, 255, 255, 255}));
    EXPECT_EQ(ToRgba(PixelAtCanvas({0, 300})), (Rgba{128, 128, 128, 255}));
    // Outside the 50-unit grey box but inside the 100-unit red one, which shows that the red box
    // was drawn at all.
    EXPECT_EQ(ToRgba(PixelAtCanvas({40, 340})), (Rgba{255, 0, 0, 255}));
}

// The images and texts of a view, inactive ones included, are prepared one a frame from the end of the calling frame
// on; the image left out, one without a picture and one destroyed meanwhile are passed over.
TEST_F(ImageDrawTest, AViewsImagesArePreparedAheadOneAFrame) {
    SceneObject* view = Box("view", nullptr, {0, 0}, {400, 400});
    // Hidden before its images are added, so no frame draws them and any raster found later comes
    // from the preparation.
    view->SetActive(false);
    std::vector<std::shared_ptr<Sprite>> sprites;
    std::vector<SceneObject*> objects;
    for (int i = 0; i < 4; ++i) {
        const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='40' height='40'><rect width='40' "
                                "height='" +
                                std::to_string(10 + i) + "' fill='red'/></svg>";
        // The heights differ, so each sprite has its own markup and name. The name also appears in
        // the profile stage looked for at the end.
        sprites.push_back(Sprite::FromSvg(svg, "prepared" + std::to_string(i)));
        ASSERT_TRUE(sprites.back());
        objects.push_back(Box("image" + std::to_string(i), view, {0, 0}, {80, 80}));
        objects.back()->GetComponent<Image>()->SetSprite(sprites.back());
    }
    SceneObject* label = SceneObject::Create("label", view);
    label->SetLayer(Layers::UI);
    label->AddComponent<Text>()->SetText("Ready");
    RectTransform::Of(label)->SetSizeDelta({300, 100});
    // A sprite counts as asked for while its raster is being made and after it is there, so the
    // result does not depend on how fast the work finishes. It reads the sprites, which this test
    // keeps alive, and not the image objects, one of which is destroyed on the way.
    auto asked = [&] {
        std::vector<bool> out;
        for (auto& sprite : sprites)
            out.push_back(sprite->IsPreparing() || sprite->RasterBytes() > 0);
        return out;
    };
    // The fourth image is the one left out.
    PrepareViewAhead(*view, objects[3]->GetComponent<Image>());
    EXPECT_EQ(asked(), (std::vector<bool>{false, false, false, false}));
    engine.Step();
    EXPECT_EQ(asked(), (std::vector<bool>{true, false, false, false})) << "the first, in view order";
    // Destroyed while still waiting for its turn. The next frame goes straight on to the third
    // image instead of losing the turn.
    SceneObject::Destroy(objects[1]);
    engine.Step();
    EXPECT_EQ(asked(), (std::vector<bool>{true, false, true, false})) << "the destroyed one is passed over";
    engine.RunFrames(3);
    EXPECT_EQ(asked(), (std::vector<bool>{true, false, true, false})) << "the one left out is never prepared";
    // Prepared at the size drawn (80 units on a half-size display): showing the view makes no second raster, and
    // renders no text.
    view->SetActive(true);
    FrameProfile::SetEnabled(true);
    // Drops whatever was recorded before, so the loop below sees the stages of the one frame that
    // shows the view.
    FrameProfile::Take();
    display->RenderFrame();
    FrameProfile::SetEnabled(false);
    for (const auto& [stage, ms] : FrameProfile::Take()) {
        EXPECT_EQ(stage.find("text raster"), std::string::npos);
        EXPECT_EQ(stage.find("svg raster prepared0"), std::string::npos);
    }
    // 80 units at half scale are 40 pixels a side, at 4 bytes a pixel.
    EXPECT_EQ(sprites[0]->RasterBytes(), 40u * 40u * 4u);
}
