// The desktop stand-in for the native SDK: house ads drawn over the game (interstitial, rewarded, banner, native
// box), simulated loading and fill, remote configuration, the user source, sharing, the privacy dialog, links.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "sdk/desktop/DesktopRemoteConfig.h"
#include "sdk/desktop/DesktopSdkEvents.h"
#include "sdk/desktop/DesktopSdkSettings.h"
#include "sdk/desktop/FlatNineSlice.h"

namespace engine {
class Camera;
class RectTransform;
class SceneObject;
class Sprite;
} // namespace engine

// What the program passes from its command line.
struct DesktopSdkOptions {
    std::filesystem::path eventsFile; // --sdk-events; empty: off
    std::string userSource;           // --user-source; empty: the settings' value
    std::filesystem::path storeFile;  // --store-file; empty: the desktop store's default file
};

class DesktopSdk;

// Ticks the desktop SDK every frame and hands it the window's focus changes; lives on the SDK's overlay canvas.
class DesktopSdkHost final : public engine::Component {
    QB_COMPONENT(DesktopSdkHost, "DesktopSdkHost")
public:
    DesktopSdk* owner = nullptr;

protected:
    void Update() override;
    void LateUpdate() override;
    void OnApplicationFocus(bool pFocus) override;
};

class DesktopSdk {
public:
    enum class Overlay { None, Interstitial, Rewarded };

    // The options of the next bridge made (the program sets them from its command line before boot).
    static void SetOptions(DesktopSdkOptions pOptions);
    static const DesktopSdkOptions& Options();

    // Settings and remote configuration from the data directory; the event log and user source from the options.
    DesktopSdk();
    DesktopSdk(DesktopSdkSettings pSettings, DesktopRemoteConfig pRemote, DesktopSdkOptions pOptions);
    ~DesktopSdk();
    DesktopSdk(const DesktopSdk&) = delete;
    DesktopSdk& operator=(const DesktopSdk&) = delete;

    const DesktopSdkSettings& Settings() const { return mSettings; }
    const DesktopSdkOptions& GivenOptions() const { return mOptions; }
    DesktopRemoteConfig& Remote() { return mRemote; }
    DesktopSdkEvents& Events() { return mEvents; }

    // Readiness: a placement loads for its load time after start and after each ad it showed, and fills at its rate;
    // a load that did not fill tries again.
    bool IsInterstitialReady();
    bool IsRewardedReady();
    bool IsNativeReady();

    // Full-screen ads. Not ready (or another overlay up): pShowFailed runs at once and nothing shows.
    // The interstitial's pClosed runs when the player closes it (after the close delay).
    void ShowInterstitial(const std::string& pPosition, std::function<void()> pClosed,
                          std::function<void()> pShowFailed);
    // pReward runs when the overlay closes: true after the full countdown, false when closed early.
    void ShowRewarded(const std::string& pPosition, std::function<void(bool)> pReward,
                      std::function<void()> pShowFailed);
    Overlay CurrentOverlay() const { return mOverlay; }
    bool IsOverlayUp() const { return mOverlay != Overlay::None; }
    // Seconds the overlay has been up (unscaled).
    float OverlaySeconds() const { return mOverlayElapsed; }
    // Each of the full-screen ad's nine-slice images is ready as one picture of its drawn size (made ahead on a
    // worker once an interstitial has loaded) or is drawn as nine slices (its part edges fall between pixels).
    bool FlatPartsSettled() const;
    // Presses the overlay's close button (what a tap on it does); false when it cannot be closed yet.
    bool CloseOverlay();
    // Called when the ad's call-to-action is pressed (the rewarded ad's click report).
    std::function<void()> DelAdClicked;

    void ShowBanner();
    void HideBanner();
    bool IsBannerShown() const { return mBannerShown; }

    // The native box over the game's rectangle, followed every frame while the rectangle lives.
    void ShowNative(engine::RectTransform* pRect, engine::Camera* pCamera, const std::string& pPosition);
    void RemoveNative();
    bool IsNativeShown() const;

    // Focus changes of the window reach this listener.
    std::function<void(bool)> DelFocus;
    // Answers after the user-source delay with (organic, source).
    void RequestUserSource(std::function<void(bool, std::string)> pListener);

    void Vibrate(long pMilliseconds);
    // Copies the text to the clipboard and shows a short notice.
    void Share(const std::string& pText);
    bool IsNoticeShown() const;
    void OpenPolicyDialog();
    bool IsPolicyDialogShown() const;
    void ClosePolicyDialog();
    bool OpenUrl(const std::string& pUrl);

    // The overlay canvas's root object (built on first use, kept across scene loads).
    engine::SceneObject* Root();

    void Tick();
    void FollowNative();
    void OnFocus(bool pFocus);

private:
    struct Placement {
        DesktopAdFill fill;
        double readyAt = 0;
        bool filled = false;
    };
    void StartLoad(Placement& pPlacement);
    bool IsReady(Placement& pPlacement);
    // Rasterises, on a worker, the card art the next interstitial shows once that ad has loaded.
    void PrepareNextArt();
    // For each ad: rasterises, on workers and one a frame, the full-screen card's own pictures at the sizes it draws
    // them (the banner shows some of the same pictures smaller) and renders its texts, so that the ad does not in its
    // first frame; the first time also sets up its nine-slice images to be flattened (FlatNineSlice).
    void PrepareCard();
    void BeginOverlay(Overlay pKind, const std::string& pPosition);
    void EndOverlay();
    void RefreshOverlay();
    // Whole seconds of the overlay's countdown still to run, 0 once it is done.
    int SecondsLeft(float pTotal) const;
    void FailShow(std::function<void()> pShowFailed, const std::string& pWhy);
    engine::SceneObject* Part(const char* pPath);

    DesktopSdkSettings mSettings;
    DesktopRemoteConfig mRemote;
    DesktopSdkOptions mOptions;
    DesktopSdkEvents mEvents;
    std::mt19937 mRandom;
    Placement mInterstitial, mRewarded, mNative;
    engine::Ref<engine::SceneObject> mRoot;

    Overlay mOverlay = Overlay::None;
    float mOverlayElapsed = 0;
    float mOverlayShownAtScaled = 0;
    int mShownSeconds = -1;
    int mAdsShown = 0;
    // The next card art, held while it is prepared ahead so that it is the picture the card then loads.
    std::shared_ptr<engine::Sprite> mNextArt;
    bool mCardPicturesPrepared = false;
    // The full-screen ad's nine-slice images, each put together in one picture ahead of the first ad.
    std::vector<std::unique_ptr<FlatNineSlice>> mFlatParts;
    std::function<void()> mInterstitialClosed;
    std::function<void(bool)> mRewardResult;
    float mSavedTimeScale = 1;
    bool mSavedAudioPaused = false;

    bool mBannerShown = false;
    engine::Ref<engine::RectTransform> mNativeRect;
    bool mNativeShown = false;

    std::function<void(bool, std::string)> mUserSourceListener;
    float mUserSourceWait = -1;
    float mNoticeLeft = 0;
};
