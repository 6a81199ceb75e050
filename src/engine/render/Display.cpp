/*
 * Opens a window or a headless frame on SDL, feeds input to the engine once a frame and draws the
 * world into a software surface that a window then shows. The constructor registers the object as
 * an engine system, after which BeginFrame handles events and Render draws and presents.
 * CreateFrame and DestroyFrame make and drop the surface, renderer and device id together, on
 * opening, resizing and closing. What is remembered about the drawn pixels, mDamage and
 * mUniformFill, has to be dropped whenever something else changes those pixels.
 */
#include "engine/render/Display.h"

#include "engine/io/Device.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/ArgbSurface.h"
#include "engine/render/DrawTarget.h"
#include "engine/render/ImageFiles.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Sprite.h"
#include "engine/ui/UiTree.h"

namespace engine {

namespace {
Display* gCurrent = nullptr;
DisplayOverlay* gOverlay = nullptr;
bool gDamageTracking = true;
} // namespace

void Display::SetDamageTracking(bool pOn) { gDamageTracking = pOn; }

bool Display::DamageTracking() { return gDamageTracking; }

// Both numbers must fill their side of the first x exactly: "540x960" splits at index 3 into 540
// and 960, while "540x960x2" gives none because the second parse stops before the end. An empty
// side fails as well, and each number may be 1 to 16384.
std::optional<std::pair<int, int>> DisplayOptions::ParseSize(std::string_view pText) {
    size_t x = pText.find_first_of("xX");
    if (x == std::string_view::npos) return std::nullopt;
    int w = 0, h = 0;
    auto first = std::from_chars(pText.data(), pText.data() + x, w);
    auto second = std::from_chars(pText.data() + x + 1, pText.data() + pText.size(), h);
    if (first.ec != std::errc() || first.ptr != pText.data() + x || second.ec != std::errc() ||
        second.ptr != pText.data() + pText.size() || w <= 0 || h <= 0 || w > 16384 || h > 16384)
        return std::nullopt;
    return std::make_pair(w, h);
}

// Each early return leaves mRenderer null, so IsOpen is false, and undoes what was started before
// it. Registration with the engine comes last, so only an open display is ever called each frame.
Display::Display(Engine& pEngine, DisplayOptions pOptions) : mEngine(pEngine), mOptions(std::move(pOptions)) {
    if (gCurrent) {
        Log::Error("A display is already open");
        return;
    }
    // Each dimension falls back by itself: headless with only a width of 800 gives 800x1920.
    int width = mOptions.width > 0 ? mOptions.width : (mOptions.headless ? kHeadlessWidth : kWindowWidth);
    int height = mOptions.height > 0 ? mOptions.height : (mOptions.headless ? kHeadlessHeight : kWindowHeight);
    Uint32 subsystems = mOptions.headless ? SDL_INIT_EVENTS : SDL_INIT_VIDEO | SDL_INIT_EVENTS;
    if (SDL_InitSubSystem(subsystems) != 0) {
        Log::Error(std::string("Display cannot start SDL: ") + SDL_GetError());
        return;
    }
    // From here a nonzero value means SDL was started and must be quit; the failure paths set it
    // back to 0 so the destructor does not quit it twice.
    mSubsystems = subsystems;
    if (!mOptions.headless) {
        mWindow = SDL_CreateWindow(mOptions.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                   height, SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
        if (!mWindow) {
            Log::Error(std::string("Window cannot be created: ") + SDL_GetError());
            SDL_QuitSubSystem(mSubsystems);
            mSubsystems = 0;
            return;
        }
        // The window system may grant another size than the one asked for, and the frame has to
        // match the real one.
        SDL_GetWindowSize(mWindow, &width, &height);
    }
    // Read before CreateFrame, which overwrites the screen size; the destructor puts these values
    // back.
    mPreviousScreenWidth = Screen::Width();
    mPreviousScreenHeight = Screen::Height();
    if (!CreateFrame(width, height)) {
        if (mWindow) SDL_DestroyWindow(mWindow);
        mWindow = nullptr;
        SDL_QuitSubSystem(mSubsystems);
        mSubsystems = 0;
        return;
    }
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    Input::Reset();
    gCurrent = this;
    mEngine.AddSystem(this);
    mRegistered = true;
    // The interface pictures of a scene are mostly those of the next one: they are not read and rasterised again.
    mEngine.Scenes().AddUnloadingListener([] { Sprite::KeepSmallPicturesAcrossSceneChange(); });
}

Display::~Display() {
    if (mRegistered) mEngine.RemoveSystem(this);
    if (gCurrent == this) gCurrent = nullptr;
    // A display that never opened stops here, so a second one refused by the constructor does not
    // reset the input or screen size of the first.
    if (mSubsystems == 0) return;
    DestroyFrame();
    if (mWindow) SDL_DestroyWindow(mWindow);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_QuitSubSystem(mSubsystems);
    Input::Reset();
    Screen::SetSize(mPreviousScreenWidth, mPreviousScreenHeight);
}

Display* Display::Current() { return gCurrent; }

void Display::SetOverlay(DisplayOverlay* pOverlay) {
    if (gOverlay && gOverlay != pOverlay) gOverlay->ReleaseRenderer();
    gOverlay = pOverlay;
}

DisplayOverlay* Display::Overlay() { return gOverlay; }

// On failure nothing made here is kept and the screen size is left alone. On success the frame is
// black and mUniformFill says so.
bool Display::CreateFrame(int pWidth, int pHeight) {
    mFrame = NewArgbSurface(pWidth, pHeight); // the clear below is its first touch
    if (!mFrame) {
        Log::Error(std::string("Frame cannot be created: ") + SDL_GetError());
        return false;
    }
    PreferHugePagesForRows(mFrame, 0, pHeight);
    mRenderer = SDL_CreateSoftwareRenderer(mFrame);
    if (!mRenderer) {
        Log::Error(std::string("Renderer cannot be created: ") + SDL_GetError());
        SDL_FreeSurface(mFrame);
        mFrame = nullptr;
        return false;
    }
    mDevice = BeginRenderDevice();
    mWidth = pWidth;
    mHeight = pHeight;
    Screen::SetSize(pWidth, pHeight);
    Device::SetScreenSize({pWidth, pHeight});
    SDL_SetRenderDrawColor(mRenderer, 0, 0, 0, 255);
    SDL_RenderClear(mRenderer);
    // SDL queues render commands, so the clear is carried out here, before mUniformFill states
    // what the pixels hold.
    SDL_RenderFlush(mRenderer);
    mUniformFill = 0xFF000000u; // opaque black
    return true;
}

void Display::DestroyFrame() {
    // The overlay lets go of its resources while the renderer still exists; the renderer in turn
    // goes before the surface it draws into.
    if (gOverlay && mRenderer) gOverlay->ReleaseRenderer();
    mDamage.Forget();
    mUniformFill.reset();
    EndRenderDevice(mDevice);
    if (mRenderer) SDL_DestroyRenderer(mRenderer);
    if (mFrame) SDL_FreeSurface(mFrame);
    mRenderer = nullptr;
    mFrame = nullptr;
    mDevice = 0;
}

void Display::Resize(int pWidth, int pHeight) {
    // An unchanged size keeps the frame and what is known of its pixels. If the new frame fails,
    // IsOpen turns false and the per-frame methods return at once.
    if (!IsOpen() || pWidth <= 0 || pHeight <= 0 || (pWidth == mWidth && pHeight == mHeight)) return;
    DestroyFrame();
    if (!CreateFrame(pWidth, pHeight)) Log::Error("Display lost its frame on resizing");
}

void Display::BeginFrame() {
    if (!IsOpen()) return;
    Input::BeginFrame();
    if (mScript) mScript->InjectFrame(Time::FrameCount());
    if (World* world = World::Current()) UpdateLayout(*world);
    bool pointerSeen = false;
    SDL_Event event;
    while (SDL_PollEvent(&event))
        HandleEvent(event, pointerSeen);
    // Only pointer actions that got past the overlay count as seen, so Refresh also runs in a
    // frame where the overlay took them all.
    if (!pointerSeen) mEvents.Refresh();
}

// The overlay is asked first, and again for a translated pointer action. Cases that return never
// reach the pointer translation.
void Display::HandleEvent(const SDL_Event& e, bool& pPointerSeen) {
    if (gOverlay && gOverlay->HandleEvent(e)) return;
    switch (e.type) {
    case SDL_QUIT:
        mEngine.RequestQuit();
        return;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && mWindow) {
            Resize(e.window.data1, e.window.data2);
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            bool focused = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
            if (mEngine.HasFocus() != focused) mEngine.SetApplicationFocus(focused);
        }
        return;
    case SDL_TEXTINPUT:
        mEvents.DeliverText(e.text.text);
        return;
    case SDL_KEYDOWN:
        if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER)
            mEvents.DeliverEndEdit();
        else if (e.key.keysym.sym == SDLK_BACKSPACE)
            mEvents.DeliverBackspace();
        return;
    default:
        break;
    }
    if (auto action = mPointer.Translate(e, mWidth, mHeight)) {
        if (gOverlay && gOverlay->HandlePointer(*action)) return;
        pPointerSeen = true;
        Input::Apply(*action);
        mEvents.Process(*action);
    }
}

void Display::RenderFrame() {
    if (!IsOpen()) return;
    DrawTarget target(mRenderer, mDevice, mWidth, mHeight);
    // Counted up before use, so the first frame is 1 and 0 can mean "none" in firstDifferingFrame.
    target.SetFrameNumber(++mFramesDrawn);
    target.SetFramePixels(mFrame);
    // The target works on this member through the pointer: a clear to the value already held is
    // skipped, and other drawing resets it.
    target.TrackUniformFill(&mUniformFill);
    if (World* world = World::Current()) {
        // Forgotten on every untracked frame, so that switching tracking on again starts from a
        // whole drawing.
        if (!gDamageTracking) mDamage.Forget();
        RenderScene(*world, target, gDamageTracking ? &mDamage : nullptr);
        // Runs before the overlay is drawn, so only scene pixels are compared.
        if (mCheckDamage && gDamageTracking) CheckDamage(*world, target);
    } else {
        mDamage.Forget();
    }
    if (gOverlay && gOverlay->Showing()) {
        // Drawn over the scene's pixels, which the next frame can then not build on.
        gOverlay->Draw(mRenderer, mWidth, mHeight);
        mDamage.Forget();
        mUniformFill.reset();
    }
    SDL_RenderFlush(mRenderer);
}

void Display::CheckDamage(World& pWorld, DrawTarget& pTarget) {
    if (!pTarget.CanCopyFrame()) return;
    const size_t size = static_cast<size_t>(mWidth) * mHeight;
    // One buffer holds two frames, the tracked pixels first and the whole drawing after them.
    mCheckPixels.resize(2 * size);
    uint32_t* tracked = mCheckPixels.data();
    uint32_t* whole = tracked + size;
    pTarget.CopyFrameOut(tracked);
    // Drawn whole over it (sampling ahead is the tracked drawing's), compared, and the tracked pixels put back.
    DrawTarget::SetSampleAhead(false);
    RenderScene(pWorld, pTarget, nullptr);
    DrawTarget::SetSampleAhead(true);
    pTarget.CopyFrameOut(whole);
    pTarget.CopyFrameIn(tracked);
    ++mDamageCheck.frames;
    if (!std::equal(tracked, tracked + size, whole)) {
        ++mDamageCheck.differing;
        if (mDamageCheck.firstDifferingFrame == 0) mDamageCheck.firstDifferingFrame = mFramesDrawn;
    }
}

void Display::Render() {
    RenderFrame();
    Present();
}

void Display::Present() {
    if (!mWindow || !mFrame) return;
    // Asked for at each present, since SDL invalidates a window's surface when the window is
    // resized.
    SDL_Surface* surface = SDL_GetWindowSurface(mWindow);
    if (!surface) return;
    SDL_BlitSurface(mFrame, nullptr, surface, nullptr);
    SDL_UpdateWindowSurface(mWindow);
}

bool Display::SaveScreenshot(const std::filesystem::path& pFile) {
    mDamage.Forget();
    if (!IsOpen()) {
        Log::Error("Screenshot needs an open display: " + pFile.string());
        return false;
    }
    // The frame is opaque: saved as RGB, whatever alpha blending left in the frame's alpha channel.
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, mWidth, mHeight, 24, SDL_PIXELFORMAT_RGB24);
    if (!shot || SDL_RenderReadPixels(mRenderer, nullptr, SDL_PIXELFORMAT_RGB24, shot->pixels, shot->pitch) != 0 ||
        !ImageFiles::SavePng(shot, pFile.c_str())) {
        Log::Error("Screenshot cannot be written: " + pFile.string() + ": " + SDL_GetError());
        if (shot) SDL_FreeSurface(shot);
        return false;
    }
    SDL_FreeSurface(shot);
    return true;
}

Color Display::PixelAt(int pX, int pY) const {
    if (!mFrame || pX < 0 || pY < 0 || pX >= mWidth || pY >= mHeight) return Color::Clear();
    // The pitch is in bytes, hence the byte pointer for the row step. A value of 0xFFFF8000 gives
    // red 1, green 128/255 (about 0.5) and blue 0.
    auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(mFrame->pixels) + pY * mFrame->pitch);
    uint32_t p = row[pX];
    return {((p >> 16) & 0xFF) / 255.0f, ((p >> 8) & 0xFF) / 255.0f, (p & 0xFF) / 255.0f, 1.0f};
}

} // namespace engine
