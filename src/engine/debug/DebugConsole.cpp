/*
 * Draws a Dear ImGui window of registered options over the game's frame and turns clicks and
 * typing into calls on those options. One console lives in a static slot that the static functions
 * work on, and the display calls it through its overlay interface. HandleEvent and HandlePointer
 * merely record input and say whether the console takes it; Draw later hands the record to ImGui,
 * submits the window and renders it. Decisions about who gets an input therefore rest on the
 * window as last drawn. Changes chosen in the window are queued for the end of the frame, and the
 * next drawn frame reads the values back.
 */
#include "engine/debug/DebugConsole.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdlrenderer.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Display.h"
#include "engine/render/Fonts.h"

namespace engine {

namespace {
// Sizes at a 960-pixel-high screen; everything scales with the screen height.
constexpr float kReferenceHeight = 960.0f;
constexpr float kFontPixels = 24.0f;

// A function-local static is built on first use, so this is usable from other files' static
// initialisers. An empty pointer means the console is not started.
std::unique_ptr<DebugConsole>& Instance() {
    static std::unique_ptr<DebugConsole> sInstance;
    return sInstance;
}

// Kept apart from the console so that hooks can be added before Start.
std::vector<std::function<void()>>& StartupHooks() {
    static std::vector<std::function<void()>> sHooks;
    return sHooks;
}

// Options act at the end of the frame, after drawing: a level change may replace the whole scene.
void RunAfterDrawing(std::function<void()> pAction) {
    // Without an engine there is no end of frame to wait for, so the action runs at once, inside
    // the drawing code.
    if (Engine* engine = Engine::TryGet())
        engine->CallAtEndOfFrame(std::move(pAction));
    else
        pAction();
}

// ImGui reports the item submitted last, so this has to be called right after the widget it
// measures, before another one is added.
Rect ItemRect() {
    ImVec2 min = ImGui::GetItemRectMin();
    ImVec2 max = ImGui::GetItemRectMax();
    return {min.x, min.y, max.x - min.x, max.y - min.y};
}

// ImGui's keys, by SDL scancode.
void MapKeys(ImGuiIO& pIo) {
    const std::pair<ImGuiKey_, SDL_Scancode> keys[] = {
        {ImGuiKey_Tab, SDL_SCANCODE_TAB},
        {ImGuiKey_LeftArrow, SDL_SCANCODE_LEFT},
        {ImGuiKey_RightArrow, SDL_SCANCODE_RIGHT},
        {ImGuiKey_UpArrow, SDL_SCANCODE_UP},
        {ImGuiKey_DownArrow, SDL_SCANCODE_DOWN},
        {ImGuiKey_PageUp, SDL_SCANCODE_PAGEUP},
        {ImGuiKey_PageDown, SDL_SCANCODE_PAGEDOWN},
        {ImGuiKey_Home, SDL_SCANCODE_HOME},
        {ImGuiKey_End, SDL_SCANCODE_END},
        {ImGuiKey_Insert, SDL_SCANCODE_INSERT},
        {ImGuiKey_Delete, SDL_SCANCODE_DELETE},
        {ImGuiKey_Backspace, SDL_SCANCODE_BACKSPACE},
        {ImGuiKey_Space, SDL_SCANCODE_SPACE},
        {ImGuiKey_Enter, SDL_SCANCODE_RETURN},
        {ImGuiKey_Escape, SDL_SCANCODE_ESCAPE},
        {ImGuiKey_KeyPadEnter, SDL_SCANCODE_KP_ENTER},
        {ImGuiKey_A, SDL_SCANCODE_A},
        {ImGuiKey_C, SDL_SCANCODE_C},
        {ImGuiKey_V, SDL_SCANCODE_V},
        {ImGuiKey_X, SDL_SCANCODE_X},
        {ImGuiKey_Y, SDL_SCANCODE_Y},
        {ImGuiKey_Z, SDL_SCANCODE_Z},
    };
    // The scancode becomes the index into KeysDown, which FeedInput fills by the same scancodes;
    // the two must stay in step.
    for (auto [key, scancode] : keys)
        pIo.KeyMap[key] = scancode;
}
} // namespace

void DebugConsole::Start() {
    if (Instance()) return;
    Instance() = std::make_unique<DebugConsole>();
    Display::SetOverlay(Instance().get());
    Log::Info("Debug console started (F12)");
}

void DebugConsole::Stop() {
    if (Instance()) {
        // The display was given a plain pointer, so it is cleared before the console it points to
        // is freed.
        Display::SetOverlay(nullptr);
        Instance().reset();
    }
    StartupHooks().clear();
}

bool DebugConsole::IsStarted() { return Instance() != nullptr; }

void DebugConsole::AddStartupHook(std::function<void()> pHook) { StartupHooks().push_back(std::move(pHook)); }

DebugOptionRegistry* DebugConsole::Registry() { return Instance() ? &Instance()->mRegistry : nullptr; }

// Does nothing before Start or when already open. mOpen is set before the hooks run, so a hook
// that calls Open returns at once.
void DebugConsole::Open() {
    if (!Instance() || Instance()->mOpen) return;
    Instance()->mOpen = true;
    Instance()->RunStartupHooks();
}

// Besides hiding the window this forgets the last frame's list and rectangle, and drops unfinished
// edits: with mEditing empty, int fields load the option's value again on the next opening.
void DebugConsole::Close() {
    if (!Instance()) return;
    DebugConsole& console = *Instance();
    console.mOpen = false;
    console.mListed.clear();
    console.mWindowRect = {};
    console.mPointerCaptured = false;
    console.mEditing.clear();
}

void DebugConsole::Toggle() {
    if (IsOpen())
        Close();
    else
        Open();
}

bool DebugConsole::IsOpen() { return Instance() && Instance()->mOpen; }

std::vector<DebugConsole::ListedOption> DebugConsole::Listed() {
    return Instance() ? Instance()->mListed : std::vector<ListedOption>{};
}

Rect DebugConsole::WindowRect() { return Instance() ? Instance()->mWindowRect : Rect{}; }

DebugConsole::DebugConsole() {
    IMGUI_CHECKVERSION();
    ImGuiContext* previous = ImGui::GetCurrentContext();
    mContext = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr; // no settings file beside the game
    io.LogFilename = nullptr;
    MapKeys(io);
    ImGui::SetCurrentContext(previous ? previous : mContext);
}

// The renderer backend is shut down while its context still exists. The subscribed handlers
// capture this, so they are removed here; the event objects must therefore outlive the console.
DebugConsole::~DebugConsole() {
    ReleaseRenderer();
    for (auto [event, token] : mSubscriptions)
        event->Unsubscribe(token);
    ImGui::DestroyContext(mContext);
}

void DebugConsole::RunStartupHooks() {
    if (mHooksRun) return;
    // Set before the loop, so a nested call from a hook returns at once instead of starting the
    // list again.
    mHooksRun = true;
    // A hook may add hooks; they run too.
    for (size_t i = 0; i < StartupHooks().size(); ++i) {
        // The hook is copied because one that adds another may make the vector reallocate while it
        // is running; the index loop stays valid for the same reason.
        auto hook = StartupHooks()[i];
        if (hook) hook();
    }
}

void DebugConsole::ReleaseRenderer() {
    // mRenderer is non-null exactly while the ImGui backend is initialised, so repeated calls are
    // harmless.
    if (!mRenderer) return;
    ImGui::SetCurrentContext(mContext);
    ImGui_ImplSDLRenderer_Shutdown();
    mRenderer = nullptr;
}

// A changed renderer pointer means shutting the backend down and starting it on the new one; the
// same pointer costs nothing.
void DebugConsole::EnsureRenderer(SDL_Renderer* pRenderer) {
    if (mRenderer == pRenderer) return;
    ReleaseRenderer();
    ImGui_ImplSDLRenderer_Init(pRenderer);
    mRenderer = pRenderer;
}

// The text font of the game (Latin and CJK), with only the glyphs the labels use besides Latin, at a size that
// follows the screen height; rebuilt when either changes.
void DebugConsole::EnsureFontAndStyle(int pHeight) {
    // Height 1440 gives scale 1.5 and a 36-pixel font; height 300 would give 0.3125, is held at
    // 0.5 and gets 12 pixels.
    float scale = std::max(0.5f, static_cast<float>(pHeight) / kReferenceHeight);
    std::string labels = mRegistry.AllLabels();
    if (scale == mFontScale && labels == mFontLabels) return;
    ImGuiIO& io = ImGui::GetIO();
    io.Fonts->Clear();
    ImFontGlyphRangesBuilder builder;
    builder.AddRanges(io.Fonts->GetGlyphRangesDefault());
    builder.AddText(labels.c_str());
    ImVector<ImWchar> ranges;
    builder.BuildRanges(&ranges);
    // ImGui keeps a pointer to the ranges and reads them when the atlas is built, after this
    // function has returned, so they are copied from the local vector into a member. The copy
    // includes the terminating zero.
    mGlyphRanges.assign(ranges.begin(), ranges.end());

    const std::filesystem::path& file = Fonts::FontFile();
    std::error_code ec;
    ImFontConfig config;
    config.OversampleH = 1;
    config.PixelSnapH = true;
    // The error_code overload makes a missing or unreadable path yield false instead of throwing.
    if (std::filesystem::is_regular_file(file, ec)) {
        io.Fonts->AddFontFromFileTTF(file.c_str(), std::round(kFontPixels * scale), &config, mGlyphRanges.data());
    } else {
        Log::Error("Debug console: font " + file.string() + " cannot be read; Latin text only");
        config.SizePixels = std::round(13.0f * scale);
        io.Fonts->AddFontDefault(&config);
    }
    if (mRenderer) ImGui_ImplSDLRenderer_DestroyFontsTexture(); // made again by the next frame

    // Starts from a fresh style because ScaleAllSizes multiplies what it finds; scaling the
    // current style again would compound. At scale 1.5 the window rounding of 8 becomes 12.
    ImGuiStyle style;
    ImGui::StyleColorsDark(&style);
    style.WindowRounding = 8;
    style.FrameRounding = 4;
    style.ScaleAllSizes(scale);
    ImGui::GetStyle() = style;
    mFontScale = scale;
    mFontLabels = labels;
}

// Returns true when the console keeps the event from the game. F12 is handled even while closed,
// and its repeats and release are swallowed too, so holding it toggles once.
bool DebugConsole::HandleEvent(const SDL_Event& pEvent) {
    if (pEvent.type == SDL_KEYDOWN && pEvent.key.keysym.scancode == SDL_SCANCODE_F12) {
        if (!pEvent.key.repeat) Toggle();
        return true;
    }
    if (pEvent.type == SDL_KEYUP && pEvent.key.keysym.scancode == SDL_SCANCODE_F12) return true;
    if (!mOpen) return false;
    ImGui::SetCurrentContext(mContext);
    // ImGui sets this flag in NewFrame, so it tells whether a text field had the focus in the last
    // drawn frame.
    bool typing = ImGui::GetIO().WantTextInput;
    switch (pEvent.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // Keys are recorded whether or not a field has the focus; without focus the game receives
        // them as well.
        SetKey(pEvent.key.keysym.scancode, pEvent.type == SDL_KEYDOWN);
        mKeyMods = pEvent.key.keysym.mod;
        return typing;
    case SDL_TEXTINPUT:
        if (!typing) return false;
        mTypedText += pEvent.text.text;
        return true;
    default:
        return false;
    }
}

// Scancodes outside the arrays are ignored. A release leaves mKeyPressed set, so a tap that begins
// and ends between two frames is still seen by FeedInput.
void DebugConsole::SetKey(int pScancode, bool pDown) {
    if (pScancode < 0 || pScancode >= static_cast<int>(mKeyHeld.size())) return;
    mKeyHeld[pScancode] = pDown;
    if (pDown) mKeyPressed[pScancode] = true;
}

bool DebugConsole::HandlePointer(const PointerAction& pAction) {
    if (!mOpen) return false;
    ImGui::SetCurrentContext(mContext);
    // Screen pixels with the origin at the bottom-left; ImGui's start at the top-left.
    Vec2 point{pAction.position.x,
               static_cast<float>(Display::Current() ? Display::Current()->Height() : 0) - pAction.position.y};
    // On a screen 960 high, a touch at y = 900 from the bottom became 60 from the top, the same
    // system mWindowRect uses.
    bool overConsole = mWindowRect.Contains(point) || ImGui::GetIO().WantCaptureMouse;
    switch (pAction.kind) {
    case PointerAction::Kind::Down:
        mMouse = point;
        mButtonHeld = true;
        mButtonPressed = true;
        // The press decides who owns the gesture: later moves and the release follow this flag, so
        // a drag begun in the console stays there when it leaves the window, and one begun in the
        // game stays with the game.
        mPointerCaptured = overConsole;
        return mPointerCaptured;
    case PointerAction::Kind::Move:
        mMouse = point;
        return mPointerCaptured;
    case PointerAction::Kind::Up: {
        mMouse = point;
        mButtonHeld = false;
        // Read before it is cleared, so the release goes to the same side as its press.
        bool captured = mPointerCaptured;
        mPointerCaptured = false;
        return captured;
    }
    case PointerAction::Kind::Scroll:
        if (!overConsole) return false;
        mWheel += pAction.scroll.y;
        return true;
    }
    return false;
}

void DebugConsole::FeedInput(int pWidth, int pHeight) {
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(pWidth), static_cast<float>(pHeight));
    // ImGui needs a positive time step, so a zero-length frame is reported as 0.0001 seconds.
    io.DeltaTime = std::max(1e-4f, Time::UnscaledDeltaTime());
    io.MousePos = ImVec2(mMouse.x, mMouse.y);
    // A quick tap shows as down in this frame and, with mButtonPressed now cleared, as up in the
    // next, which ImGui needs to see a click.
    io.MouseDown[0] = mButtonHeld || mButtonPressed;
    mButtonPressed = false;
    io.MouseWheel += mWheel;
    mWheel = 0;
    for (size_t i = 0; i < mKeyHeld.size(); ++i) {
        io.KeysDown[i] = mKeyHeld[i] || mKeyPressed[i];
        mKeyPressed[i] = false;
    }
    io.KeyShift = (mKeyMods & KMOD_SHIFT) != 0;
    io.KeyCtrl = (mKeyMods & KMOD_CTRL) != 0;
    io.KeyAlt = (mKeyMods & KMOD_ALT) != 0;
    if (!mTypedText.empty()) io.AddInputCharactersUTF8(mTypedText.c_str());
    mTypedText.clear();
}

// Runs on each drawn frame because groups can be registered at any time. Groups sharing one event
// get a single subscription, and a group without an event is skipped.
void DebugConsole::SubscribeChanges() {
    for (const auto& group : mRegistry.Groups()) {
        if (!group.changed) continue;
        bool known = std::any_of(mSubscriptions.begin(), mSubscriptions.end(),
                                 [&](auto& pSubscription) { return pSubscription.first == group.changed; });
        if (known) continue;
        // The handler merely notes the name; DrawOption re-reads the value and clears the mark
        // when it next draws that int option.
        long token = group.changed->Subscribe([this](const std::string& pName) { mStale.insert(pName); });
        mSubscriptions.emplace_back(group.changed, token);
    }
}

// The order matters: hooks and subscriptions settle the option list, the fonts are built from its
// labels, and fonts and input must be in place before NewFrame, since the atlas may not change
// during a frame.
void DebugConsole::Draw(SDL_Renderer* pRenderer, int pWidth, int pHeight) {
    if (!mOpen || !pRenderer || pWidth <= 0 || pHeight <= 0) return;
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(mContext);
    RunStartupHooks();
    SubscribeChanges();
    EnsureRenderer(pRenderer);
    EnsureFontAndStyle(pHeight);
    FeedInput(pWidth, pHeight);
    ImGui_ImplSDLRenderer_NewFrame();
    ImGui::NewFrame();
    DrawWindow(pWidth, pHeight);
    ImGui::Render();
    ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
    // Gives back the context that was current before; if there was none, the console's own stays
    // current.
    ImGui::SetCurrentContext(previous && previous != mContext ? previous : mContext);
}

void DebugConsole::DrawWindow(int pWidth, int pHeight) {
    mListed.clear();
    float w = static_cast<float>(pWidth);
    float h = static_cast<float>(pHeight);
    // Applied when the window appears, so a window the user moves keeps its place until it is
    // closed and opened again. The zero height below lets it fit its content.
    ImGui::SetNextWindowPos(ImVec2(w * 0.04f, h * 0.12f), ImGuiCond_Appearing);
    ImGui::SetNextWindowSize(ImVec2(w * 0.92f, 0), ImGuiCond_Appearing);
    bool keepOpen = true;
    if (ImGui::Begin("Debug console###DebugConsole", &keepOpen, ImGuiWindowFlags_NoCollapse)) {
        if (mRegistry.Groups().empty()) ImGui::TextDisabled("No options registered");
        for (const auto& group : mRegistry.Groups()) {
            // Passed through "%s" so that a percent sign in a name is not read as a format.
            ImGui::TextDisabled("%s", group.name.c_str());
            ImGui::Separator();
            if (ImGui::BeginTable(group.name.c_str(), 2, ImGuiTableFlags_SizingStretchProp)) {
                ImGui::TableSetupColumn("label", ImGuiTableColumnFlags_WidthStretch, 1.0f);
                ImGui::TableSetupColumn("value", ImGuiTableColumnFlags_WidthStretch, 1.4f);
                for (const auto& option : group.options)
                    DrawOption(group.name, option);
                ImGui::EndTable();
            }
            ImGui::Spacing();
        }
    }
    ImVec2 pos = ImGui::GetWindowPos();
    ImVec2 size = ImGui::GetWindowSize();
    // Taken before End, while ImGui still regards this window as the current one.
    mWindowRect = {pos.x, pos.y, size.x, size.y};
    ImGui::End();
    // Waits until End so that ImGui's Begin and End stay paired; Close then also clears the list
    // and rectangle just filled.
    if (!keepOpen) Close();
}

void DebugConsole::DrawOption(const std::string& pGroup, const DebugOption& pOption) {
    ImGui::TableNextRow();
    ImGui::TableSetColumnIndex(0);
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(pOption.name.c_str());
    ImGui::TableSetColumnIndex(1);
    // The rows reuse labels such as "##value" and "Set"; the pushed name gives each row's widgets
    // their own ids.
    ImGui::PushID(pOption.name.c_str());
    ListedOption listed{pGroup, pOption.name, pOption.kind, {}, {}};
    switch (pOption.kind) {
    case DebugOption::Kind::Int: {
        int& value = mIntEdits[pOption.name];
        bool editing = mEditing.count(pOption.name) > 0;
        // Outside an edit the value is read afresh every frame. During one the typed number is
        // kept, unless a change notice marked the option stale.
        if ((!editing || mStale.count(pOption.name)) && pOption.getInt) value = pOption.getInt();
        mStale.erase(pOption.name);
        float commitWidth = ImGui::CalcTextSize("Set").x + ImGui::GetStyle().FramePadding.x * 2;
        // A negative width tells ImGui to stop that far from the right edge, which leaves room for
        // the button and the gap before it.
        ImGui::SetNextItemWidth(-(commitWidth + ImGui::GetStyle().ItemSpacing.x));
        // The field holds what is typed; Return or the set button hands it to the option. Leaving the field
        // otherwise drops the edit. The button acts on its press, in the frame the field lets go.
        ImGui::InputInt("##value", &value, 0, 0, ImGuiInputTextFlags_AutoSelectAll);
        listed.control = ItemRect();
        bool entered =
            ImGui::IsItemDeactivatedAfterEdit() && (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Enter)) ||
                                                    ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_KeyPadEnter)));
        // This decides the next frame's refresh. With an option at 5, typing 42 and clicking
        // elsewhere removes the mark, and the next frame reads 5 again.
        if (ImGui::IsItemActive())
            mEditing.insert(pOption.name);
        else
            mEditing.erase(pOption.name);
        ImGui::SameLine();
        ImGui::Button("Set");
        // Waiting for the release would be too late: the field has lost focus by then and its
        // value has been read back from the option.
        bool set = ImGui::IsItemActivated();
        listed.commit = ItemRect();
        if ((entered || set) && pOption.setInt) {
            mEditing.erase(pOption.name);
            // Setter and number are captured by copy, as the registry entry and the edit value may
            // be gone or changed when the action runs.
            RunAfterDrawing([set = pOption.setInt, chosen = value] { set(chosen); });
        }
        break;
    }
    case DebugOption::Kind::Bool: {
        // No edit state is kept: the box flips this local copy, and a click sends the flipped
        // value to the setter. Without a getter it shows unchecked.
        bool value = pOption.getBool ? pOption.getBool() : false;
        bool clicked = ImGui::Checkbox("##value", &value);
        listed.control = ItemRect();
        if (clicked && pOption.setBool) RunAfterDrawing([set = pOption.setBool, value] { set(value); });
        break;
    }
    case DebugOption::Kind::Action:
        if (ImGui::Button("Run", ImVec2(-1, 0)) && pOption.action) RunAfterDrawing(pOption.action);
        listed.control = ItemRect();
        break;
    }
    ImGui::PopID();
    mListed.push_back(std::move(listed));
}

} // namespace engine
