// The in-game debug console (Dear ImGui over the display's frame): lists the registered options, opened with F12.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/debug/DebugOptionRegistry.h"
#include "engine/render/DisplayOverlay.h"

struct ImGuiContext;

namespace engine {

// Started once per process (debug builds only); until then F12 and Open do nothing. While open it draws one
// window over every frame (headless too: the frame is drawn by the software renderer like the rest) and takes the
// pointer presses that land on it and the typing into its fields; everything else reaches the game. Its input comes
// from the display's own events, so injected touches and keys drive it as they drive the game.
class DebugConsole final : public DisplayOverlay {
public:
    // What one frame listed, in screen pixels from the top-left corner.
    struct ListedOption {
        std::string group;
        std::string name;
        DebugOption::Kind kind = DebugOption::Kind::Action;
        Rect control; // the field, check box or button
        Rect commit;  // an int field's set button; empty for the others
    };

    static void Start();
    // Closes and forgets the console, its options and its start-up hooks.
    static void Stop();
    static bool IsStarted();
    // Runs once, before the console first lists its options (registers them); kept until Stop.
    static void AddStartupHook(std::function<void()> pHook);
    // The registry of the started console; nullptr before Start.
    static DebugOptionRegistry* Registry();

    static void Open();
    static void Close();
    static void Toggle();
    static bool IsOpen();

    // The options the last drawn frame listed (empty while closed) and the console window's rectangle.
    static std::vector<ListedOption> Listed();
    static Rect WindowRect();

    DebugConsole();
    ~DebugConsole() override;
    DebugConsole(const DebugConsole&) = delete;
    DebugConsole& operator=(const DebugConsole&) = delete;

    bool HandleEvent(const SDL_Event& pEvent) override;
    bool HandlePointer(const PointerAction& pAction) override;
    bool Showing() const override { return mOpen; }
    void Draw(SDL_Renderer* pRenderer, int pWidth, int pHeight) override;
    void ReleaseRenderer() override;

private:
    void RunStartupHooks();
    void EnsureRenderer(SDL_Renderer* pRenderer);
    void EnsureFontAndStyle(int pHeight);
    void FeedInput(int pWidth, int pHeight);
    void SubscribeChanges();
    void DrawWindow(int pWidth, int pHeight);
    void DrawOption(const std::string& pGroup, const DebugOption& pOption);
    void SetKey(int pScancode, bool pDown);

    ImGuiContext* mContext = nullptr;
    SDL_Renderer* mRenderer = nullptr;
    DebugOptionRegistry mRegistry;
    bool mOpen = false;
    bool mHooksRun = false;

    // The font atlas holds the glyphs of these labels at this pixel size.
    std::string mFontLabels;
    float mFontScale = 0;
    std::vector<unsigned short> mGlyphRanges;

    // Input gathered from the events of the frame, handed to ImGui when the frame is drawn. A press and its release
    // within one frame still show as held for that frame.
    Vec2 mMouse{-1, -1};
    bool mButtonHeld = false;
    bool mButtonPressed = false;
    bool mPointerCaptured = false;
    float mWheel = 0;
    std::array<bool, 512> mKeyHeld{};
    std::array<bool, 512> mKeyPressed{};
    int mKeyMods = 0;
    std::string mTypedText;

    // Int fields keep their own edit value while they are being edited; others show the option's value.
    std::unordered_map<std::string, int> mIntEdits;
    std::set<std::string> mEditing;
    std::set<std::string> mStale;
    std::vector<std::pair<ConsolePropertyChanged*, long>> mSubscriptions;

    std::vector<ListedOption> mListed;
    Rect mWindowRect;
};

} // namespace engine
