// One frame (update and drawing into the off-screen frame) of a 1080x1920 canvas with about 40 elements.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/io/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/render/DrawTarget.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {
// Builds a scene of panels, pictures, filled images, texts and buttons on an engine of its own and
// times whole engine steps, once with the scene left alone and once with one label given new text
// before each step. A third benchmark goes without the engine: it draws one turned quad through a
// DrawTarget on an SDL software renderer, and its argument picks the drawing path. Scene points
// the process-wide resource root at the render fixtures before it loads a picture and puts the
// default root back when it ends, so two scenes must not be alive at once.
struct Scene {
    Engine engine{std::make_unique<FixedStepClock>()};
    // Built with a reference to engine, so it is declared after it and released before it.
    std::unique_ptr<Display> display;
    Text* counter = nullptr;
    int elements = 0;

    // The count goes up once per call, also for the calls made through Label, so a button with its
    // label counts as two.
    SceneObject* Element(SceneObject* pParent, Vec2 pPosition, Vec2 pSize) {
        SceneObject* o = SceneObject::Create("element", pParent);
        auto* rect = RectTransform::Of(o);
        rect->SetSizeDelta(pSize);
        rect->SetAnchoredPosition(pPosition);
        ++elements;
        return o;
    }
    // The box is 1.5 times the font size high: size 40 gives a box of 900 by 60.
    Text* Label(SceneObject* pParent, Vec2 pPosition, const std::string& pText, float pSize) {
        auto* text = Element(pParent, pPosition, {900, pSize * 1.5f})->AddComponent<Text>();
        text->SetText(pText);
        text->SetFontSize(pSize);
        text->SetColor(Color::FromHex("#2B2D42"));
        text->SetAlignment(Text::Alignment::MiddleCenter);
        return text;
    }

    Scene() {
        // Must come before the first SetSpritePath, since "hero" and "icon-hint" are fixture
        // pictures looked up under this root.
        Resources::SetRoot(std::filesystem::path(QB_SOURCE_ASSETS_DIR).parent_path() / "tests" / "fixtures" / "render");
        display = std::make_unique<Display>(engine, DisplayOptions{true, 1080, 1920});
        SceneObject::Create("camera")->AddComponent<Camera>()->SetBackgroundColor(Color::FromHex("#FFF8E7"));
        SceneObject* canvas = SceneObject::Create("canvas");
        canvas->AddComponent<Canvas>();
        // 12 plain panels.
        for (int i = 0; i < 12; ++i)
            Element(canvas, {-450.0f + 80 * i, 880}, {70, 70})->AddComponent<Image>()->SetColor({0.5f, 0.6f, 0.7f, 1});
        // 8 pictures from SVG, one large.
        Element(canvas, {0, 0}, {900, 900})->AddComponent<Image>()->SetSpritePath("hero");
        for (int i = 0; i < 7; ++i)
            Element(canvas, {-420.0f + 140 * i, -560}, {120, 120})->AddComponent<Image>()->SetSpritePath("icon-hint");
        // 4 filled images.
        for (int i = 0; i < 4; ++i) {
            // The four fills stand at 0.3, 0.45, 0.6 and 0.75; the first two are cut horizontally
            // and the last two radially, so both ways of filling are in the frame.
            auto* fill = Element(canvas, {-300.0f + 200 * i, -680}, {160, 160})->AddComponent<Image>();
            fill->SetSpritePath("icon-hint");
            fill->SetType(Image::Type::Filled);
            fill->SetFillMethod(i < 2 ? Image::FillMethod::Horizontal : Image::FillMethod::Radial360);
            fill->SetFillAmount(0.3f + 0.15f * i);
        }
        // 10 texts, English and Chinese.
        for (int i = 0; i < 5; ++i) {
            Label(canvas, {0, 780.0f - 60 * i}, "Where is the cat hiding? Level " + std::to_string(i + 1), 40);
            // These rows are 30 apart while their boxes are 54 high, so neighbouring boxes
            // overlap; the English rows are 60 apart with 60-high boxes and just touch.
            Label(canvas, {0, -780.0f - 30 * i}, "猫藏在哪里？请把它找出来。", 36);
        }
        // 4 buttons with labels.
        for (int i = 0; i < 4; ++i) {
            SceneObject* b = Element(canvas, {-390.0f + 260 * i, -860}, {240, 100});
            b->AddComponent<Image>()->SetColor(Color::FromHex("#FF595E"));
            b->AddComponent<Button>();
            Label(b, {0, 0}, "Button", 40);
        }
        counter = Label(canvas, {0, 700}, "0", 48);
        // Two frames run here, outside the timed loop, to keep the work of a scene's first frames
        // out of the figures.
        engine.RunFrames(2);
    }
    ~Scene() {
        // The display goes first, while the engine it was built on and the fixture root are still
        // in place.
        display.reset();
        Resources::SetRoot(Resources::DefaultRoot({}));
    }
};

// Nothing in the scene changes between steps, yet each frame is drawn whole, because
// WholeFrames.cpp turns damage tracking off before the benchmarks run.
void BM_RenderFrame(benchmark::State& pState) {
    Scene scene;
    for (auto _ : pState)
        scene.engine.Step();
    // 12 panels, 8 pictures, 4 fills, 10 texts, 4 buttons with 4 labels and the counter make 43.
    pState.counters["elements"] = scene.elements;
}
// Five repetitions are run and just their aggregates, such as mean and deviation, are reported.
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same frame with one text changing every frame (a counting label is rendered again).
void BM_RenderFrameChangingText(benchmark::State& pState) {
    Scene scene;
    int n = 0;
    for (auto _ : pState) {
        // The number rises before it is written, so the text differs from the last frame's each
        // time, starting with "1" after the "0" the scene was built with.
        scene.counter->SetText(std::to_string(++n));
        scene.engine.Step();
    }
}
BENCHMARK(BM_RenderFrameChangingText)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
} // namespace

namespace {
// A 640x640 picture turned by 20 degrees over a 1080x1920 frame (the result screen's rays). Argument 0: textured
// triangles drawn by SDL, 1: the bilinear copy blended in place, 2: that copy kept and blended again (a picture that
// turns in steps, between two steps).
void BM_RotatedPictureDraw(benchmark::State& pState) {
    constexpr int kSize = 640;
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_ARGB8888);
    // The renderer draws into the surface's own pixels and does not own them, so the surface must
    // outlive it.
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(frame);
    std::vector<uint32_t> straight(static_cast<size_t>(kSize) * kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Wedges of translucent yellow around the centre, transparent between them and outside the circle.
            float dx = x - kSize / 2.0f, dy = y - kSize / 2.0f;
            // The circle has a radius of 320. Adding 4 keeps the angle positive, as atan2 goes
            // down to about -3.14 and fmod would keep a negative sign. A wedge repeats each 0.39
            // radians and is lit for 0.2 of them, which gives about 16 wedges, roughly half of the
            // circle.
            bool lit = dx * dx + dy * dy < kSize * kSize / 4.0f && std::fmod(std::atan2(dy, dx) + 4, 0.39f) < 0.2f;
            straight[static_cast<size_t>(y) * kSize + x] = lit ? 0xB0FFCA3Au : 0;
        }
    std::shared_ptr<Sprite> picture = Sprite::FromPixels(kSize, kSize, straight.data(), "rays");
    DrawTarget target(renderer, BeginRenderDevice(), 1080, 1920);
    target.SetFramePixels(frame);
    const float angle = 20 * 3.14159265f / 180, c = std::cos(angle), s = std::sin(angle);
    // Turns a point given from the picture's centre, with y up, and places it in the frame, where
    // y runs down and the centre is at (540, 700). For example (-320, -320) lands near (349,
    // 1110).
    auto corner = [&](float pX, float pY) { return Vec2{540 + c * pX - s * pY, 700 - s * pX - c * pY}; };
    const float h = kSize / 2.0f;
    // The corners go round from bottom left over top left and top right to bottom right.
    Quad quad{{corner(-h, -h), corner(-h, h), corner(h, h), corner(h, -h)}};
    // Lives outside the loop so that for argument 2 the turned copy lasts from one iteration to
    // the next.
    TurnedCopy kept;
    for (auto _ : pState) {
        TextureView texture = picture->Texture(target, 1, false, pState.range(0) >= 1);
        // The view is fetched anew in each iteration, so the kept copy has to be attached each
        // time.
        if (pState.range(0) == 2) texture.turned = &kept;
        target.DrawQuad(quad, texture, {}, Color::White());
        // SDL queues draw commands; without the flush the triangles of argument 0 might be counted
        // as queued, not as drawn.
        SDL_RenderFlush(renderer);
    }
    // Teardown runs from user to owner: the picture before the device it was drawn on, then the
    // renderer, then the surface under it.
    picture.reset();
    EndRenderDevice(target.DeviceId());
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(frame);
}
BENCHMARK(BM_RotatedPictureDraw)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
} // namespace
