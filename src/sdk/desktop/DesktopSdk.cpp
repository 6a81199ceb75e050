/*
 * Plays the part of an advertising SDK on the desktop, with timers and random fills in place of
 * real loads. The views come from one prefab that Root builds on first need; its DesktopSdkHost
 * passes the engine's callbacks on to Tick, FollowNative and OnFocus. A full-screen ad goes from a
 * Show method through BeginOverlay to RefreshOverlay on each tick, then through CloseOverlay to
 * EndOverlay, which gives the game its time and sound back and starts the next load. mOverlay says
 * which ad is up and gates showing, preparing and closing.
 */
#include "sdk/desktop/DesktopSdk.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/io/DataDirectory.h"
#include "engine/io/DeviceServices.h"
#include "engine/io/Prefab.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/PrepareAhead.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {
constexpr const char* kView = "View/SdkDesktop/DesktopSdk";
constexpr float kNoticeSeconds = 2;
// Close button and countdown sit in the top-right corner; with both, the countdown moves left of the button.
constexpr float kCornerX = -120;
constexpr float kBesideCloseX = -290;

struct HouseAd {
    const char* art;
    const char* title;
    const char* body;
};
// The order is the order of turns. PrepareNextArt and BeginOverlay both index this table with
// mAdsShown, so they must keep computing the index alike.
constexpr std::array<HouseAd, 3> kHouseAds = {{
    {"Image/Ads/HouseAdErase", "Something is hiding!", "Rub away the sand and find it."},
    {"Image/Ads/HouseAdDraw", "One line is missing", "Draw it in and set the bird free."},
    {"Image/Ads/HouseAdTreasure", "A diamond for every riddle", "Solve levels and fill your chest."},
}};

// A local static exists from its first use, so options can be stored before any SDK object is
// made.
DesktopSdkOptions& StoredOptions() {
    static DesktopSdkOptions options;
    return options;
}

// Passes null through, so a lookup that found no object can be handed in directly.
template <class T> T* ComponentOf(engine::SceneObject* pObject) {
    return pObject ? pObject->GetComponent<T>() : nullptr;
}

void SetText(engine::SceneObject* pObject, const std::string& pText) {
    if (auto* text = ComponentOf<engine::Text>(pObject)) text->SetText(pText);
}

// Whole seconds of a countdown of pTotal still to run after pElapsed, 0 once it is done.
int WholeSecondsLeft(float pTotal, float pElapsed) {
    // Whole frames summed in floats fall a hair short of the total: a thousandth of a second counts as done.
    float left = pTotal - pElapsed - 1e-3f;
    // Rounded up, so the last second shows as 1 until it is over: 5 s with 3.2 s elapsed leaves
    // 1.799 and shows 2, while 4.9995 s elapsed already shows 0.
    return left > 0 ? static_cast<int>(std::ceil(left)) : 0;
}

// The line over the full-screen ad while it counts pSeconds down (0: done).
std::string StatusText(bool pRewarded, int pSeconds) {
    if (pRewarded) return pSeconds > 0 ? "Reward in " + std::to_string(pSeconds) + " s" : "Reward earned!";
    return pSeconds > 0 ? "You can close the ad in " + std::to_string(pSeconds) + " s" : "";
}
} // namespace

void DesktopSdkHost::Update() {
    // The SDK's destructor clears owner, so a host that is still called after that does nothing.
    if (owner) owner->Tick();
}

void DesktopSdkHost::LateUpdate() {
    if (owner) owner->FollowNative();
}

void DesktopSdkHost::OnApplicationFocus(bool pFocus) {
    if (owner) owner->OnFocus(pFocus);
}

// Read when an SDK is default-constructed; an SDK that exists already keeps its own copy.
void DesktopSdk::SetOptions(DesktopSdkOptions pOptions) { StoredOptions() = std::move(pOptions); }
const DesktopSdkOptions& DesktopSdk::Options() { return StoredOptions(); }

DesktopSdk::DesktopSdk()
    : DesktopSdk(DesktopSdkSettings::Load(engine::DataDirectory::Get()),
                 DesktopRemoteConfig::Load(engine::DataDirectory::Get()), Options()) {}

// The event file and the seed are taken from the members because the parameters have been moved
// from.
DesktopSdk::DesktopSdk(DesktopSdkSettings pSettings, DesktopRemoteConfig pRemote, DesktopSdkOptions pOptions)
    : mSettings(std::move(pSettings)), mRemote(std::move(pRemote)), mOptions(std::move(pOptions)),
      mEvents(mOptions.eventsFile), mRandom(mSettings.seed) {
    // A user source given in the options wins over the one in the settings.
    if (!mOptions.userSource.empty()) mSettings.userSource = mOptions.userSource;
    mInterstitial.fill = mSettings.interstitial;
    mRewarded.fill = mSettings.rewarded;
    mNative.fill = mSettings.native;
    // Each load draws one random number, so with a given seed the fills repeat as long as the
    // loads start in the same order.
    StartLoad(mInterstitial);
    StartLoad(mRewarded);
    StartLoad(mNative);
}

// An ad still up is ended first, so the game does not stay frozen and silent; its closed or reward
// callback is not called. The host is detached before the root is destroyed, so no late engine
// callback reaches this object.
DesktopSdk::~DesktopSdk() {
    if (mOverlay != Overlay::None) EndOverlay();
    if (auto* root = mRoot.Get()) {
        if (auto* host = root->GetComponent<DesktopSdkHost>()) host->owner = nullptr;
        engine::SceneObject::Destroy(root);
    }
}

// Returns the overlay's root, building it on the first call and again if it has been destroyed
// meanwhile. Without an engine or a usable prefab the result is null, which callers have to
// expect.
engine::SceneObject* DesktopSdk::Root() {
    if (auto* root = mRoot.Get()) return root;
    if (!engine::Engine::TryGet()) return nullptr;
    auto view = engine::PrefabAsset::Load(kView);
    engine::SceneObject* root = view ? view->Instantiate(nullptr) : nullptr;
    if (!root) {
        engine::Log::Error(std::string("The desktop SDK's overlay ") + kView + " cannot be built");
        return nullptr;
    }
    // The overlay has to outlive the scene in which it happened to be built.
    engine::DontDestroyOnLoad(root);
    root->AddComponent<DesktopSdkHost>()->owner = this;
    mRoot.Reset(root);
    // A button missing from the prefab is passed over. The actions capture this, so the root must
    // not outlive the SDK; the destructor sees to that.
    auto bind = [&](const char* pPath, std::function<void()> pAction) {
        if (auto* button = ComponentOf<engine::Button>(root->Find(pPath)))
            button->OnClick().AddListener(std::move(pAction));
    };
    bind("FullScreenAd/BtnClose", [this] { CloseOverlay(); });
    auto clicked = [this] {
        engine::Log::Info("Desktop SDK: house ad clicked");
        mEvents.Record("adClicked");
        // Clicks on any of the house ads are recorded, but the game hears only of those made
        // during a rewarded ad.
        if (DelAdClicked && mOverlay == Overlay::Rewarded) DelAdClicked();
    };
    bind("FullScreenAd/Card/BtnPlay", clicked);
    bind("Banner/BtnPlay", clicked);
    bind("NativeAd/BtnPlay", clicked);
    bind("PolicyDialog/Card/BtnPrivacy", [this] { OpenUrl(mSettings.privacyUrl); });
    bind("PolicyDialog/Card/BtnTerms", [this] { OpenUrl(mSettings.termsUrl); });
    bind("PolicyDialog/Card/BtnClose", [this] { ClosePolicyDialog(); });
    SetText(root->Find("Banner/Body"), "Rub, draw and solve riddles");
    SetText(root->Find("NativeAd/Title"), "Find the treasure");
    SetText(root->Find("NativeAd/Body"), "Solve riddles, earn diamonds.");
    return root;
}

// May build the overlay as a side effect. HideBanner, RemoveNative and EndOverlay look in mRoot
// instead, so that hiding something never builds it.
engine::SceneObject* DesktopSdk::Part(const char* pPath) {
    engine::SceneObject* root = Root();
    return root ? root->Find(pPath) : nullptr;
}

// The outcome is drawn at once but shows only when readyAt has passed. At a fill rate of 0.7 a
// draw of 0.65 is a fill and 0.8 is not; a rate of 0 never fills.
void DesktopSdk::StartLoad(Placement& pPlacement) {
    double now = engine::Engine::TryGet() ? engine::Time::UnscaledSinceStart() : 0;
    pPlacement.readyAt = now + pPlacement.fill.loadSeconds;
    pPlacement.filled = std::uniform_real_distribution<float>(0, 1)(mRandom) < pPlacement.fill.fillRate;
}

// Not a pure query: asking after an empty load starts the next one, so a caller that keeps polling
// also keeps retrying. A filled placement stays ready until its ad has been shown and ended.
bool DesktopSdk::IsReady(Placement& pPlacement) {
    double now = engine::Engine::TryGet() ? engine::Time::UnscaledSinceStart() : 0;
    if (now < pPlacement.readyAt) return false;
    if (!pPlacement.filled) {
        StartLoad(pPlacement); // no fill: the next load starts now
        return false;
    }
    return true;
}

bool DesktopSdk::IsInterstitialReady() { return IsReady(mInterstitial); }
bool DesktopSdk::IsRewardedReady() { return IsReady(mRewarded); }
bool DesktopSdk::IsNativeReady() { return IsReady(mNative); }

// Reports the failure before the Show method returns, so the callback runs inside the caller's own
// call.
void DesktopSdk::FailShow(std::function<void()> pShowFailed, const std::string& pWhy) {
    engine::Log::Info("Desktop SDK: " + pWhy);
    mEvents.Record("adShowFailed", {pWhy});
    if (pShowFailed) pShowFailed();
}

void DesktopSdk::ShowInterstitial(const std::string& pPosition, std::function<void()> pClosed,
                                  std::function<void()> pShowFailed) {
    // The checks come before anything is stored: a refused request leaves the running ad's
    // callback in place, and pClosed is dropped uncalled. Root comes last because it may have to
    // build the overlay.
    if (IsOverlayUp()) return FailShow(std::move(pShowFailed), "iv show failed - AdIsReadyCannotShow");
    if (!IsReady(mInterstitial)) return FailShow(std::move(pShowFailed), "iv show failed - AdIsNotReady");
    if (!Root()) return FailShow(std::move(pShowFailed), "iv show failed - AdShowFailReal");
    mInterstitialClosed = std::move(pClosed);
    BeginOverlay(Overlay::Interstitial, pPosition);
}

void DesktopSdk::ShowRewarded(const std::string& pPosition, std::function<void(bool)> pReward,
                              std::function<void()> pShowFailed) {
    if (IsOverlayUp()) return FailShow(std::move(pShowFailed), "rv show failed - AdIsReadyCannotShow");
    if (!IsReady(mRewarded)) return FailShow(std::move(pShowFailed), "rv show failed - AdIsNotReady");
    if (!Root()) return FailShow(std::move(pShowFailed), "rv show failed - AdShowFailReal");
    // Kept until CloseOverlay, which calls it with whether the countdown had finished.
    mRewardResult = std::move(pReward);
    BeginOverlay(Overlay::Rewarded, pPosition);
}

// Gets the next interstitial's pictures and texts ready while its card is hidden, to keep that
// work out of the frame that shows it. Tick calls it every frame, so it returns early when there
// is nothing to do.
void DesktopSdk::PrepareNextArt() {
    if (mOverlay != Overlay::None) return;
    double now = engine::Engine::TryGet() ? engine::Time::UnscaledSinceStart() : 0;
    // Reads the fields directly because IsReady would start a new load after an empty one.
    if (now < mInterstitial.readyAt || !mInterstitial.filled) return;
    for (auto& part : mFlatParts)
        part->Prepare();
    const HouseAd& ad = kHouseAds[static_cast<size_t>(mAdsShown) % kHouseAds.size()];
    // The art for this turn is already chosen. Once an ad has been shown, mAdsShown has moved on,
    // the name differs and the next one is prepared.
    if (mNextArt && mNextArt->Name() == ad.art) return;
    // The card is hidden: its texts can read as the next interstitial's first frame already.
    SetText(Part("FullScreenAd/Card/Title"), ad.title);
    SetText(Part("FullScreenAd/Card/Body"), ad.body);
    const int seconds = WholeSecondsLeft(mSettings.interstitialCloseSeconds, 0);
    SetText(Part("FullScreenAd/Countdown/Seconds"), std::to_string(seconds));
    SetText(Part("FullScreenAd/Status"), StatusText(false, seconds));
    // Comes after the texts, so the card is prepared with the words it will show.
    PrepareCard();
    auto* art = ComponentOf<engine::Image>(Part("FullScreenAd/Card/Art"));
    if (!art) return;
    mNextArt = engine::Sprite::Load(ad.art);
    // Holding the sprite in a member keeps it for the coming show. A failed load leaves null, and
    // the next tick tries again.
    if (mNextArt) art->PrepareAhead(*mNextArt);
}

bool DesktopSdk::FlatPartsSettled() const {
    // all_of is true for an empty list, so a card whose parts have not been collected yet is ruled
    // out first.
    return !mFlatParts.empty() &&
           std::all_of(mFlatParts.begin(), mFlatParts.end(), [](const auto& pPart) { return pPart->IsSettled(); });
}

void DesktopSdk::PrepareCard() {
    engine::SceneObject* card = Part("FullScreenAd");
    if (!card) return;
    engine::PrepareViewAhead(*card, ComponentOf<engine::Image>(Part("FullScreenAd/Card/Art")));
    // The view is prepared anew for each new art, but the sliced images are collected once; a
    // second pass would add every one of them again.
    if (mCardPicturesPrepared) return;
    mCardPicturesPrepared = true;
    for (engine::Image* image : card->GetComponentsInChildren<engine::Image>(true))
        if (image->GetType() == engine::Image::Type::Sliced)
            mFlatParts.push_back(std::make_unique<FlatNineSlice>(*image));
}

// Expects no overlay to be up and the root to exist, as the Show methods check. Started over a
// running ad, it would save the frozen time scale and the muted sound as the game's own.
void DesktopSdk::BeginOverlay(Overlay pKind, const std::string& pPosition) {
    mOverlay = pKind;
    mOverlayElapsed = 0;
    // No countdown gives -1, so the RefreshOverlay at the end is sure to fill in the first frame.
    mShownSeconds = -1;
    // The game stands still under the ad: no scaled time, no sound; both come back as they were.
    mSavedTimeScale = engine::Time::TimeScale();
    mSavedAudioPaused = engine::AudioListener::IsPaused();
    engine::Time::SetTimeScale(0);
    engine::AudioListener::SetPause(true);
    // The house ads take turns; rewarded ads start one further on, so the two kinds differ from the first.
    size_t turn = static_cast<size_t>(mAdsShown++) + (pKind == Overlay::Rewarded ? 1 : 0);
    // With two ads shown so far, an interstitial takes entry 2, a rewarded ad (2 + 1) % 3 = entry
    // 0. Either kind moves the shared counter on by one.
    const HouseAd& ad = kHouseAds[turn % kHouseAds.size()];
    if (auto* art = ComponentOf<engine::Image>(Part("FullScreenAd/Card/Art"))) art->SetSpritePath(ad.art);
    SetText(Part("FullScreenAd/Card/Title"), ad.title);
    SetText(Part("FullScreenAd/Card/Body"), ad.body);
    // Applied while the card is still inactive, so its first visible frame has them.
    for (auto& part : mFlatParts)
        part->Apply();
    if (auto* full = Part("FullScreenAd")) full->SetActive(true);
    // Scaled time at the start; EndOverlay subtracts it to record how far the game's clock moved
    // under the ad.
    mOverlayShownAtScaled = engine::Time::SinceStart();
    mEvents.Record("overlayShown", {{"kind", pKind == Overlay::Rewarded ? "rewarded" : "interstitial"},
                                    {"position", pPosition},
                                    {"scaledSeconds", mOverlayShownAtScaled}});
    engine::Log::Info(std::string("Desktop SDK: ") + (pKind == Overlay::Rewarded ? "rewarded" : "interstitial") +
                      " ad shown at " + pPosition);
    RefreshOverlay();
}

int DesktopSdk::SecondsLeft(float pTotal) const { return WholeSecondsLeft(pTotal, mOverlayElapsed); }

// Called once by BeginOverlay and then on each tick; it derives everything from the kind of ad and
// the whole seconds left.
void DesktopSdk::RefreshOverlay() {
    if (mOverlay == Overlay::None) return;
    bool rewarded = mOverlay == Overlay::Rewarded;
    float total = rewarded ? mSettings.rewardedSeconds : mSettings.interstitialCloseSeconds;
    int seconds = SecondsLeft(total);
    bool counting = seconds > 0;
    // The texts and buttons change once a second: between those frames nothing is touched.
    if (seconds == mShownSeconds) return;
    mShownSeconds = seconds;
    SetText(Part("FullScreenAd/Countdown/Seconds"), std::to_string(seconds));
    if (auto* countdown = Part("FullScreenAd/Countdown")) {
        countdown->SetActive(counting);
        if (auto* rect = ComponentOf<engine::RectTransform>(countdown))
            rect->SetAnchoredPosition({rewarded ? kBesideCloseX : kCornerX, rect->AnchoredPosition().y});
    }
    // A rewarded ad can be closed at any moment, so its countdown stands beside the button. An
    // interstitial gets the button only when the countdown disappears, so both can use the same
    // corner.
    if (auto* close = Part("FullScreenAd/BtnClose")) close->SetActive(rewarded || !counting);
    SetText(Part("FullScreenAd/Status"), StatusText(rewarded, seconds));
}

// Returns whether an ad was closed: false when none is up or an interstitial is still counting. A
// rewarded ad closes early too, but then reports false to its callback.
bool DesktopSdk::CloseOverlay() {
    if (mOverlay == Overlay::None) return false;
    // Kind and completion are read before EndOverlay, which resets mOverlay.
    bool rewarded = mOverlay == Overlay::Rewarded;
    bool complete = SecondsLeft(rewarded ? mSettings.rewardedSeconds : mSettings.interstitialCloseSeconds) == 0;
    if (!rewarded && !complete) return false;
    EndOverlay();
    if (rewarded) {
        mEvents.Record("rewardResult", {complete});
        engine::Log::Info(std::string("Desktop SDK: rewarded ad closed ") + (complete ? "after the reward" : "early"));
        // Runs after EndOverlay, with the game's time and sound restored. The callback is moved
        // out of the member first, so one that shows another ad can store its successor there.
        if (auto reward = std::move(mRewardResult)) reward(complete);
    } else {
        mEvents.Record("interstitialClosed");
        engine::Log::Info("Desktop SDK: interstitial closed");
        if (auto closed = std::move(mInterstitialClosed)) closed();
    }
    return true;
}

void DesktopSdk::EndOverlay() {
    // Chosen while mOverlay still names the ad that is ending.
    Placement& placement = mOverlay == Overlay::Rewarded ? mRewarded : mInterstitial;
    mOverlay = Overlay::None;
    // Recorded before the restore below, which would replace the very values being reported.
    if (engine::Engine::TryGet())
        // What the game went through under the ad: scaled time stood still, the sound was off.
        mEvents.Record("overlayClosed", {{"scaledSecondsUnder", engine::Time::SinceStart() - mOverlayShownAtScaled},
                                         {"unscaledSecondsUp", mOverlayElapsed},
                                         {"audioPaused", engine::AudioListener::IsPaused()},
                                         {"timeScale", engine::Time::TimeScale()}});
    if (auto* full = mRoot.Get() ? mRoot->Find("FullScreenAd") : nullptr) full->SetActive(false);
    // Puts back what BeginOverlay saved, or for the sound what OnFocus has put in its place since.
    if (engine::Engine::TryGet()) {
        engine::Time::SetTimeScale(mSavedTimeScale);
        engine::AudioListener::SetPause(mSavedAudioPaused);
    }
    StartLoad(placement); // the next ad loads from now
}

void DesktopSdk::ShowBanner() {
    mBannerShown = true;
    if (auto* banner = Part("Banner")) banner->SetActive(true);
}

void DesktopSdk::HideBanner() {
    mBannerShown = false;
    if (auto* banner = mRoot.Get() ? mRoot->Find("Banner") : nullptr) banner->SetActive(false);
}

void DesktopSdk::ShowNative(engine::RectTransform* pRect, engine::Camera*, const std::string& pPosition) {
    if (!pRect) {
        engine::Log::Warning("Desktop SDK: native ad at \"" + pPosition + "\" without a rectangle is not shown");
        return;
    }
    mNativeRect.Reset(pRect);
    mNativeShown = true;
    // Placed right away through FollowNative, so the ad does not spend a frame at its old
    // position.
    if (auto* native = Part("NativeAd")) native->SetActive(true);
    FollowNative();
}

void DesktopSdk::RemoveNative() {
    // Without this, removing an ad that is not shown would restart a load already under way.
    if (!mNativeShown) return;
    mNativeShown = false;
    mNativeRect.Reset(nullptr);
    if (auto* native = mRoot.Get() ? mRoot->Find("NativeAd") : nullptr) native->SetActive(false);
    StartLoad(mNative);
}

bool DesktopSdk::IsNativeShown() const { return mNativeShown; }

// Runs in the host's LateUpdate, so it sees where the game's own updates have left the rectangle.
// If the rectangle or a canvas is gone, the box is hidden but mNativeShown stays set, and a later
// call shows it again once everything is found.
void DesktopSdk::FollowNative() {
    if (!mNativeShown) return;
    engine::RectTransform* target = mNativeRect.Get();
    engine::Canvas* from = target ? engine::Canvas::RootOf(target->Owner()) : nullptr;
    engine::Canvas* to = ComponentOf<engine::Canvas>(mRoot.Get());
    auto* box = ComponentOf<engine::RectTransform>(Part("NativeAd"));
    if (!target || !from || !to || !box) {
        if (auto* native = Part("NativeAd")) native->SetActive(false);
        return;
    }
    // The game's rectangle in screen pixels, then in this canvas's units. A native SDK draws at the rectangle's
    // place whether or not the game shows the object that holds it.
    if (!target->Owner()->ActiveInHierarchy()) target->SyncChain();
    engine::Vec3 corners[4];
    // Corner 0 is the bottom left and corner 2 the top right, which is enough for an upright
    // rectangle.
    target->GetWorldCorners(corners);
    engine::Vec2 bottomLeft = from->WorldToScreen(corners[0]);
    engine::Vec2 topRight = from->WorldToScreen(corners[2]);
    float scale = to->ScaleFactor();
    // Dividing by the scale turns pixels into canvas units: corners at (100, 200) and (500, 300)
    // with a scale of 2 give position (50, 100) and size (200, 50).
    box->SetAnchoredPosition({bottomLeft.x / scale, bottomLeft.y / scale});
    box->SetSizeDelta({(topRight.x - bottomLeft.x) / scale, (topRight.y - bottomLeft.y) / scale});
    if (auto* native = Part("NativeAd")) native->SetActive(true);
}

// The answer comes from Tick, never from within this call. A second request before the answer
// replaces the listener and restarts the wait.
void DesktopSdk::RequestUserSource(std::function<void(bool, std::string)> pListener) {
    mUserSourceListener = std::move(pListener);
    mUserSourceWait = mSettings.userSourceSeconds;
    Root(); // the host's tick answers
}

void DesktopSdk::Vibrate(long pMilliseconds) { engine::Log::Info("Vibrate " + std::to_string(pMilliseconds) + " ms"); }

// Sharing again while the notice is up restarts its time.
void DesktopSdk::Share(const std::string& pText) {
    engine::DeviceServices::SetClipboardText(pText);
    SetText(Part("Notice/Label"), "Copied to the clipboard");
    if (auto* notice = Part("Notice")) notice->SetActive(true);
    mNoticeLeft = kNoticeSeconds;
}

bool DesktopSdk::IsNoticeShown() const { return mNoticeLeft > 0; }

void DesktopSdk::OpenPolicyDialog() {
    if (auto* dialog = Part("PolicyDialog")) dialog->SetActive(true);
}

// Looks in mRoot so that merely asking does not build the overlay.
bool DesktopSdk::IsPolicyDialogShown() const {
    auto* dialog = mRoot.Get() ? mRoot->Find("PolicyDialog") : nullptr;
    return dialog && dialog->ActiveSelf();
}

void DesktopSdk::ClosePolicyDialog() {
    if (auto* dialog = mRoot.Get() ? mRoot->Find("PolicyDialog") : nullptr) dialog->SetActive(false);
}

bool DesktopSdk::OpenUrl(const std::string& pUrl) {
    // Recorded before the attempt, so an address that fails to open is in the events as well.
    mEvents.Record("openUrl", {pUrl});
    return engine::DeviceServices::OpenURL(pUrl);
}

void DesktopSdk::Tick() {
    // Unscaled, because BeginOverlay sets the time scale to 0: with scaled time an ad's countdown
    // would never end.
    float dt = engine::Time::UnscaledDeltaTime();
    PrepareNextArt();
    if (mOverlay != Overlay::None) {
        mOverlayElapsed += dt;
        RefreshOverlay();
    }
    if (mNoticeLeft > 0) {
        mNoticeLeft -= dt;
        if (mNoticeLeft <= 0)
            if (auto* notice = Part("Notice")) notice->SetActive(false);
    }
    // Zero or more means a request is waiting. The tick that takes it below zero answers, once: a
    // wait of 0.5 s at 0.2 s a tick goes 0.3, 0.1, -0.1 and is answered on the third.
    if (mUserSourceWait >= 0) {
        mUserSourceWait -= dt;
        if (mUserSourceWait < 0) {
            // Every source other than "acquired" counts as organic.
            bool organic = mSettings.userSource != "acquired";
            mEvents.Record("userSourceResult", {organic, mSettings.userSource});
            if (auto listener = std::move(mUserSourceListener)) listener(organic, mSettings.userSource);
        }
    }
}

void DesktopSdk::OnFocus(bool pFocus) {
    mEvents.Record("focus", {pFocus});
    // The game's listener goes first because it may switch the sound itself; the lines below then
    // have the last word while an ad is up.
    if (DelFocus) DelFocus(pFocus);
    if (mOverlay != Overlay::None) {
        // The ad keeps the game silent whatever the focus listener did; focus decides the sound afterwards.
        mSavedAudioPaused = !pFocus;
        engine::AudioListener::SetPause(true);
    }
}
