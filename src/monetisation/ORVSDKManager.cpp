/*
 * Gives the game one entry to the native SDK. Many calls pass straight to the object behind Sdk(),
 * while this layer adds ad suppression, stored counters and the review prompt. Two flags govern
 * ads: mIsRemoveAds stops interstitials, native ads and banners, and mIsNoAllAD stops those too
 * and grants rewarded ads without showing them. The login count, pass count and review mark live
 * in SettingsStore. InitSDK raises the login count that CheckReviewPop later reads.
 */
#include "monetisation/ORVSDKManager.h"

#include "engine/io/SettingsStore.h"
#include "foundation/StaticOtherConfig.h"
#include "monetisation/IAPTool.h"
#include "sdk/ORVDebugger.h"
#include "sdk/ORVSDKNative.h"

void ORVSDKManager::OnInstanceCreate() { m_sdkInterface = std::make_shared<ORVSDKNative>(); }

IORVSDK& ORVSDKManager::Sdk() {
    // Covers a call made while the pointer is still empty, so the reference returned below always
    // has an object behind it.
    if (!m_sdkInterface) m_sdkInterface = std::make_shared<ORVSDKNative>();
    return *m_sdkInterface;
}

void ORVSDKManager::SetIsNoAllAD(bool pValue) {
    mIsNoAllAD = pValue;
    // Passing false only lowers the flag: the SDK is told nothing, and a banner hidden earlier
    // stays hidden until ShowBanner is called.
    if (pValue) {
        PurchasedRemoveAds();
        HideBanner();
    }
}

// Boot calls this with the stored no-ads state, so for such a player the SDK hears of the removal
// again at each start, not just at the purchase.
void ORVSDKManager::SetIsRemoveAds(bool pValue) {
    mIsRemoveAds = pValue;
    if (pValue) {
        PurchasedRemoveAds();
        HideBanner();
    }
}

bool ORVSDKManager::IsIAPEnabled() {
    // Purchases are offered on these two channels alone; on others InitSDK does not initialise
    // IAPTool and AdsUtils does not bring up the remove-ads offer.
    AppChannel channel = GetChannel();
    return channel == AppChannel::AppStore_GB || channel == AppChannel::GooglePlay;
}

// A missing key reads as 0, so the first InitSDK brings the count to 1, the value that marks a
// first session.
int ORVSDKManager::mLoginCount() const { return engine::SettingsStore::GetInt("mLoginCount", 0); }
void ORVSDKManager::SetLoginCount(int pValue) {
    engine::SettingsStore::SetInt("mLoginCount", pValue);
    // Written out at once, so the new count does not depend on some later save.
    engine::SettingsStore::Save();
}
int ORVSDKManager::mPassCount() const { return engine::SettingsStore::GetInt("mPassCount", 0); }
void ORVSDKManager::SetPassCount(int pValue) {
    engine::SettingsStore::SetInt("mPassCount", pValue);
    engine::SettingsStore::Save();
}
// Kept as an integer of which only 1 reads as true; a missing key therefore means the prompt has
// not been shown.
bool ORVSDKManager::mHasPoppedReview() const { return engine::SettingsStore::GetInt("mHasPoppedReview", 0) == 1; }
void ORVSDKManager::SetHasPoppedReview(bool pValue) {
    engine::SettingsStore::SetInt("mHasPoppedReview", pValue ? 1 : 0);
    engine::SettingsStore::Save();
}

void ORVSDKManager::InitSDK(std::function<void()> pDelDone) {
    // A repeated call stops here, so the login is not counted twice, and the pDelDone it brought
    // is not run.
    if (isInit) return;
    isInit = true;
    Sdk().InitSDK(std::move(pDelDone));
    SetLoginCount(mLoginCount() + 1);
    if (IsIAPEnabled()) IAPTool::Instance()->Initialize();
}

void ORVSDKManager::SetGameFocusListener(std::function<void(bool)> pListener) {
    Sdk().SetGameFocusListener(std::move(pListener));
}

void ORVSDKManager::SetRewardClickListener(std::function<void()> pListener) {
    Sdk().SetRewardClickListener(std::move(pListener));
}

AppChannel ORVSDKManager::GetChannel() { return Sdk().GetChannel(); }

void ORVSDKManager::SetLogEnable(bool pEnable) {
    // Sets the game's own debug switch together with the SDK's, so both logs go on or off as one.
    StaticOtherConfig::IsDebugLog = pEnable;
    Sdk().SetLogEnable(pEnable);
}

void ORVSDKManager::PurchasedRemoveAds() { Sdk().PurchasedRemoveAds(); }

void ORVSDKManager::ShowInterstitialAd(ORVIVAdPositionName pPos, std::function<void()> pDelDone, IVADType pType) {
    if (mIsNoAllAD || mIsRemoveAds) {
        // Callers resume the game from this continuation, so it has to run even though no ad is
        // shown.
        if (pDelDone) pDelDone();
        return;
    }
    Sdk().ShowInterstitialAd(pPos, std::move(pDelDone), pType);
}

void ORVSDKManager::ShowRewardAd(ORVRVPositionName pPos, std::function<void(bool)> pDelReward,
                                 std::function<void()> pDelShowFailed, bool) {
    // mIsRemoveAds is deliberately not part of this test: after a bought removal, rewarded ads
    // still go to the SDK. Under mIsNoAllAD the reward is granted at once, and AdsUtils then
    // treats it as a watched ad.
    if (mIsNoAllAD) {
        if (pDelReward) pDelReward(true);
        return;
    }
    Sdk().ShowRewardAd(pPos, std::move(pDelReward), std::move(pDelShowFailed));
}

void ORVSDKManager::ShowNative(engine::RectTransform* pRect, engine::Camera* pCamera, const std::string& pPosition) {
    if (mIsNoAllAD || mIsRemoveAds) return;
    Sdk().ShowNativeAd(pRect, pCamera, pPosition);
}

bool ORVSDKManager::IsReadyInterstitialAd() { return Sdk().IsReadyInterstitialAd(); }
bool ORVSDKManager::IsReadyRewardAd() { return Sdk().IsReadyRewardAd(); }
bool ORVSDKManager::IsReadyNativeAd() { return Sdk().IsReadyNativeAd(); }

void ORVSDKManager::ShowBanner(ORVBannerAlign pAlign) {
    // Returns without a word to the caller, as ShowNative does: neither has a callback that
    // someone could be waiting on.
    if (mIsNoAllAD || mIsRemoveAds) return;
    Sdk().ShowBanner(pAlign);
}

void ORVSDKManager::HideBanner() { Sdk().HideBanner(); }
void ORVSDKManager::RemoveNative() { Sdk().RemoveNativeAd(); }

void ORVSDKManager::LogEvent(const std::string& pEvent) { Sdk().LogEvent(pEvent); }
void ORVSDKManager::LogEvent(const std::string& pEvent, const std::string& pKey, const std::string& pValue) {
    Sdk().LogEvent(pEvent, pKey, pValue);
}
void ORVSDKManager::LogEvent(const std::string& pEvent, const std::string& pKey01, const std::string& pValue01,
                             const std::string& pKey02, const std::string& pValue02) {
    Sdk().LogEvent(pEvent, pKey01, pValue01, pKey02, pValue02);
}
void ORVSDKManager::LogEvent(const std::string& pEvent, const std::map<std::string, std::string>& pEventDic) {
    Sdk().LogEvent(pEvent, pEventDic);
}

// The number becomes its decimal text, so level 12 and the string "12" reach the SDK alike.
// LevelEnd differs: each overload hands its own type on unchanged.
void ORVSDKManager::LevelStart(int pLevel) { LevelStart(std::to_string(pLevel)); }
void ORVSDKManager::LevelStart(const std::string& pLevel) { Sdk().LevelStart(pLevel); }

bool ORVSDKManager::LevelEnd(int pLevel, StageResult pResult) {
    Sdk().LevelEnd(pLevel, pResult);
    // Only a success raises the stored pass count; other results are reported to the SDK and leave
    // it alone.
    if (pResult == StageResult::StageSucc) SetPassCount(mPassCount() + 1);
    return true;
}

bool ORVSDKManager::LevelEnd(const std::string& pLevel, StageResult pResult) {
    Sdk().LevelEnd(pLevel, pResult);
    if (pResult == StageResult::StageSucc) SetPassCount(mPassCount() + 1);
    return true;
}

bool ORVSDKManager::CheckReviewPop(int pLevel) {
    if (mHasPoppedReview()) return false;
    // The level has to match exactly, not merely be reached. One login is compared with
    // FirstLoginPopLevel, two or more with OtherLoginPopLevel, and a count of 0 fits neither
    // branch.
    int logins = mLoginCount();
    if (logins == 1 && pLevel == StaticOtherConfig::FirstLoginPopLevel) {
        ORVDebugger::LogDebug("pop first review");
    } else if (logins >= 2 && pLevel == StaticOtherConfig::OtherLoginPopLevel) {
        ORVDebugger::LogDebug("pop other review");
    } else {
        return false;
    }
    // Stored before the prompt is requested, so later calls stop at the first check, in this
    // session and in those after a restart.
    SetHasPoppedReview(true);
    Review();
    return true;
}

void ORVSDKManager::Review() { Sdk().Review(); }
void ORVSDKManager::LogRewardAdBtnShow(const std::string& pPos) { Sdk().LogRewardAdBtnShow(pPos); }

// The SDK looks settings up by text, so changing what EnumToString returns for a key changes which
// setting is read. This holds for all three getters.
std::string ORVSDKManager::GetConfigStr(ORVParamKey pKey) { return Sdk().GetConfigStr(EnumToString(pKey)); }
int ORVSDKManager::GetConfigInt(ORVParamKey pKey) { return Sdk().GetConfigInt(EnumToString(pKey)); }
bool ORVSDKManager::GetConfigBool(ORVParamKey pKey) { return Sdk().GetConfigBool(EnumToString(pKey)); }

void ORVSDKManager::OpenMoreGame() { Sdk().OpenMoreGame(); }
void ORVSDKManager::OpenPolicyPop() { Sdk().OpenPolicyPop(); }
void ORVSDKManager::OpenUrlByBrowser(const std::string& pUrl) { Sdk().OpenUrlByBrowser(pUrl); }
void ORVSDKManager::Shake(int pType, float pIntensity) { Sdk().Shake(pType, pIntensity); }
void ORVSDKManager::Share(const std::string& pContent) { Sdk().ShareTxt(pContent); }
void ORVSDKManager::RegistAPNS() { Sdk().RegistAPNS(); }
void ORVSDKManager::RegistNotification(const std::string& pId, const std::string& pBody, const std::string& pFireDate,
                                       int pBadge, const std::string& pTitle, const std::string& pSubTitle) {
    Sdk().RegistNotification(pId, pBody, pFireDate, pBadge, pTitle, pSubTitle);
}
void ORVSDKManager::RemoveAllNotifications() { Sdk().RemoveAllNotifications(); }
void ORVSDKManager::RemoveNotification(const std::string& pId) { Sdk().RemoveNotification(pId); }

// The overloads differ in how many strings the listener takes; GameSdkPort uses this one-string
// form.
void ORVSDKManager::SetUserSourceListener(std::function<void(bool, std::string)> pListener) {
    Sdk().SetUserSourceListener(std::move(pListener));
}
void ORVSDKManager::SetUserSourceListener(std::function<void(bool, std::string, std::string)> pListener) {
    Sdk().SetUserSourceListener(std::move(pListener));
}
void ORVSDKManager::SetORVCommonCallback(std::function<void(CommonCallbackCode, std::string)> pCallback) {
    Sdk().SetORVCommonCallback(std::move(pCallback));
}
