// The program's screen: a window or a headless frame, the per-frame event pump and drawing, screenshots.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/input/InputScript.h"
#include "engine/input/SdlPointer.h"
#include "engine/render/DisplayOverlay.h"
#include "engine/render/FrameDamage.h"
#include "engine/ui/EventSystem.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Window;

namespace engine {

struct DisplayOptions {
    // Headless: no window, no video driver; frames are drawn off screen all the same.
    bool headless = true;
    // 0: 1080x1920 headless, 540x960 in a window.
    int width = 0;
    int height = 0;
    std::string title = "Quenbrollet";

    // "540x960" -> {540, 960}; none when malformed or not positive.
    static std::optional<std::pair<int, int>> ParseSize(std::string_view pText);
};

// Every frame is drawn by SDL's software renderer into a frame surface of the screen's size; a window shows that
// surface, so a window and a headless run draw the same pixels. As an engine system it pumps SDL events at the
// start of each frame (input script, pointer, focus, text, window size, quit) and draws the world at the frame's
// render step. One display at a time; it registers with the engine on opening and unregisters when destroyed, and
// must be destroyed before its engine.
//
// Program use:
//   engine::DisplayOptions options;            // from --headless, --window WxH
//   engine::Display display(engine, options);
//   if (!display.IsOpen()) return 1;
//   if (auto script = engine::InputScript::LoadFile(file)) display.SetInputScript(*script);   // --input FILE
//   engine.RunFrames(n);                       // or: while (!engine.QuitRequested()) engine.Step();
//   display.SaveScreenshot("shot.png");        // --screenshot FILE --frames N
class Display final : public EngineSystem {
public:
    static constexpr int kHeadlessWidth = 1080;
    static constexpr int kHeadlessHeight = 1920;
    static constexpr int kWindowWidth = 540;
    static constexpr int kWindowHeight = 960;

    explicit Display(Engine& pEngine, DisplayOptions pOptions = {});
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;
    ~Display() override;

    static Display* Current();
    // The process's overlay (nullptr: none), drawn over the frames of every display and asked first about input.
    static void SetOverlay(DisplayOverlay* pOverlay);
    static DisplayOverlay* Overlay();

    bool IsOpen() const { return mRenderer != nullptr; }
    bool IsHeadless() const { return mWindow == nullptr; }
    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    EventSystem& Events() { return mEvents; }

    // Replays the script's events at their frames (replaces an earlier script).
    void SetInputScript(InputScript pScript) { mScript = std::move(pScript); }
    // New screen size (a window resize does this by itself).
    void Resize(int pWidth, int pHeight);

    // Draws the world into the frame now (the render step of every frame does the same).
    void RenderFrame();
    // On (the default): a frame is recorded first and only what changed since the frame before is drawn again
    // (nothing when nothing changed); off: every frame is drawn whole (benchmarks set the two side by side).
    static void SetDamageTracking(bool pOn);
    static bool DamageTracking();
    // The next frame is drawn whole.
    void RedrawWhole() { mDamage.Forget(); }
    // How the frames were drawn since the display opened.
    const FrameDamage::Counts& DrawnFrames() const { return mDamage.Frames(); }
    // For tests: each frame is also drawn whole and compared with what damage tracking drew (which stays).
    struct DamageCheck {
        uint64_t frames = 0;
        uint64_t differing = 0;
        uint64_t firstDifferingFrame = 0; // 0: none
    };
    void SetDamageCheck(bool pOn) { mCheckDamage = pOn; }
    const DamageCheck& DamageChecked() const { return mDamageCheck; }
    // Writes the last drawn frame as PNG; false (logged) when it cannot. The frame after it is drawn whole.
    bool SaveScreenshot(const std::filesystem::path& pFile);
    // A pixel of the last drawn frame, origin top-left (opaque: alpha 1).
    Color PixelAt(int pX, int pY) const;
    // The frame pixels (ARGB8888), for tests and tools.
    SDL_Surface* Frame() const { return mFrame; }

    void BeginFrame() override;
    void Render() override;

private:
    bool CreateFrame(int pWidth, int pHeight);
    void DestroyFrame();
    void HandleEvent(const union SDL_Event& pEvent, bool& pPointerSeen);
    void Present();
    void CheckDamage(World& pWorld, class DrawTarget& pTarget);

    Engine& mEngine;
    DisplayOptions mOptions;
    SDL_Window* mWindow = nullptr;
    SDL_Surface* mFrame = nullptr;
    SDL_Renderer* mRenderer = nullptr;
    uint64_t mDevice = 0;
    uint64_t mFramesDrawn = 0;
    int mWidth = 0;
    int mHeight = 0;
    unsigned mSubsystems = 0;
    int mPreviousScreenWidth = 0;
    int mPreviousScreenHeight = 0;
    bool mRegistered = false;
    FrameDamage mDamage;
    // The one value every frame pixel holds, while that is known (see DrawTarget::TrackUniformFill).
    std::optional<uint32_t> mUniformFill;
    bool mCheckDamage = false;
    DamageCheck mDamageCheck;
    std::vector<uint32_t> mCheckPixels;
    EventSystem mEvents;
    SdlPointer mPointer;
    std::optional<InputScript> mScript;
};

} // namespace engine
