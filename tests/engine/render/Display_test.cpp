// The display: screenshots with the frame's pixels, window close, resizing, one display at a time, window mode.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/ui/UiSceneFixture.h"

using namespace engine;

namespace {
std::filesystem::path OutputFile(const std::string& pName) { return std::filesystem::path(QB_TEST_BINARY_DIR) / pName; }

// Converts to ARGB first, so the shifts below hold whatever pixel layout the PNG was loaded with.
// The caller keeps pX and pY inside the image and still owns it.
Rgba PngPixel(SDL_Surface* pImage, int pX, int pY) {
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(pImage, SDL_PIXELFORMAT_ARGB8888, 0);
    // The pitch counts bytes and may include padding, so the row is found on a byte pointer before
    // pX counts whole pixels.
    uint32_t p = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(argb->pixels) + pY * argb->pitch)[pX];
    SDL_FreeSurface(argb);
    return {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF),
            static_cast<int>(p >> 24)};
}
} // namespace

TEST(DisplayOptionsTest, ParsesWindowSizes) {
    EXPECT_EQ(DisplayOptions::ParseSize("540x960"), std::make_pair(540, 960));
    EXPECT_EQ(DisplayOptions::ParseSize("1080X1920"), std::make_pair(1080, 1920));
    // Both numbers must be present and above zero, with no space or further text around them.
    // "0x960" fails as a zero width.
    for (const char* bad : {"", "540", "x960", "540x", "0x960", "-5x10", "540x960x2", "abcxdef", "540 x960"})
        EXPECT_FALSE(DisplayOptions::ParseSize(bad)) << bad;
}

TEST_F(UiSceneTest, ScreenshotHoldsTheFramePixelsAtKnownSpots) {
    OpenDisplay(1080, 1920);
    ASSERT_EQ(display->Width(), 1080);
    camera->SetBackgroundColor({0, 0, 0.5f, 1});
    // The canvas origin is the screen's centre with y upwards, so (-270, 480) lands on pixel (540
    // - 270, 960 - 480) = (270, 480), and the green box on (810, 1440).
    Box("red", nullptr, {-270, 480}, {200, 200}, {1, 0, 0, 1});
    Box("green", nullptr, {270, -480}, {200, 200}, {0, 1, 0, 1});
    engine.Step();
    std::filesystem::path file = OutputFile("display-screenshot.png");
    // A file left by an earlier run could otherwise be loaded below in place of this one.
    std::filesystem::remove(file);
    ASSERT_TRUE(display->SaveScreenshot(file));

    SDL_Surface* image = IMG_Load(file.c_str());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->w, 1080);
    EXPECT_EQ(image->h, 1920);
    EXPECT_EQ(PngPixel(image, 270, 480), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(PngPixel(image, 810, 1440), (Rgba{0, 255, 0, 255}));
    // Half blue is 127.5 of 255 and is stored as 128.
    EXPECT_EQ(PngPixel(image, 540, 960), (Rgba{0, 0, 128, 255}));
    // The red box is 200 wide around x = 270 and ends at 370, so 371 is already background.
    EXPECT_EQ(PngPixel(image, 270 + 101, 480), (Rgba{0, 0, 128, 255}));
    SDL_FreeSurface(image);

    // Capturing starts after the successful save, so the error found below belongs to the failing
    // one.
    LogCapture log;
    EXPECT_FALSE(display->SaveScreenshot("/nonexistent-folder/shot.png"));
    EXPECT_TRUE(log.ContainsError("Screenshot cannot be written"));
}

TEST_F(UiSceneTest, WindowCloseRequestsQuit) {
    OpenDisplay();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    // Five frames are asked for, but the frame that takes the quit event is the last to run, hence
    // the frame count of 1.
    engine.RunFrames(5);
    EXPECT_TRUE(engine.QuitRequested());
    EXPECT_EQ(Time::FrameCount(), 1);
}

TEST_F(EngineTest, OneDisplayAtATimeAndItLeavesNoTrace) {
    {
        Display first(engine, {true, 300, 600});
        ASSERT_TRUE(first.IsOpen());
        EXPECT_EQ(Screen::Width(), 300);
        LogCapture log;
        // A refused display reports itself through IsOpen and the log. It is destroyed before the
        // first one, in reverse order of declaration, while the first is still open.
        Display second(engine, {true, 100, 100});
        EXPECT_FALSE(second.IsOpen());
        EXPECT_TRUE(log.ContainsError("A display is already open"));
        engine.Step();
    }
    // The screen size is restored and the engine runs on without the display.
    EXPECT_EQ(Screen::Width(), 1080);
    EXPECT_EQ(Display::Current(), nullptr);
    engine.Step();
}

// State left behind by one round's engine or display would show in the next. The display is
// declared after the engine and so is destroyed before the engine it was given.
TEST(DisplaySequenceTest, EnginesAndDisplaysOneAfterAnother) {
    for (int round = 0; round < 3; ++round) {
        Engine engine(std::make_unique<FixedStepClock>());
        Display display(engine, {true, 200, 400});
        ASSERT_TRUE(display.IsOpen());
        SceneObject::Create("camera")->AddComponent<Camera>()->SetBackgroundColor({0, 1, 0, 1});
        SceneObject* canvas = SceneObject::Create("canvas");
        canvas->AddComponent<Canvas>();
        SceneObject* box = SceneObject::Create("box", canvas);
        box->AddComponent<Image>();
        engine.RunFrames(2);
        // The image is left at its default colour and size: white over the screen's centre,
        // without reaching the corner at (5, 5).
        EXPECT_EQ(ToRgba(display.PixelAt(100, 200)), (Rgba{255, 255, 255, 255}));
        EXPECT_EQ(ToRgba(display.PixelAt(5, 5)), (Rgba{0, 255, 0, 255}));
    }
}

TEST_F(UiSceneTest, WindowShowsTheSamePixelsAsHeadless) {
    // The dummy video driver gives a real window surface without a screen.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    // Needs an open display. It builds a new camera and canvas and points the fixture at them,
    // because DestroyAll removes the previous ones between the two runs.
    auto drawScene = [&]() {
        camera = SceneObject::Create("camera")->AddComponent<Camera>();
        SceneObject* root = SceneObject::Create("canvas");
        root->AddComponent<Canvas>();
        canvasObject = root;
        Box("a", nullptr, {0, 0}, {300, 300}, {1, 0.5f, 0, 1});
        // Half transparent and partly beyond the first box, so blending is compared over both the
        // box and the background.
        Box("b", nullptr, {100, 100}, {300, 100}, {0, 0.5f, 1, 0.5f});
        engine.Step();
    };
    DisplayOptions windowed;
    windowed.headless = false;
    std::vector<uint32_t> headlessPixels, windowPixels;
    {
        Display display(engine, {true, 540, 960});
        drawScene();
        auto* p = static_cast<uint32_t*>(display.Frame()->pixels);
        // Copied while the display is open, as the frame goes with it. Reading 540 * 960 pixels in
        // one run relies on rows without padding.
        headlessPixels.assign(p, p + 540 * 960);
        // Empties the world so that the second run draws one scene, not two on top of each other.
        engine.GetWorld().DestroyAll();
    }
    {
        Display display(engine, windowed);
        if (!display.IsOpen()) GTEST_SKIP() << "no video driver";
        EXPECT_FALSE(display.IsHeadless());
        // Only headless was changed in these options, so this is the default width, and it must
        // equal the headless run's for the pixels to line up.
        EXPECT_EQ(display.Width(), 540);
        drawScene();
        auto* p = static_cast<uint32_t*>(display.Frame()->pixels);
        windowPixels.assign(p, p + 540 * 960);
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "");
    ASSERT_EQ(windowPixels.size(), headlessPixels.size());
    EXPECT_TRUE(windowPixels == headlessPixels);
}
