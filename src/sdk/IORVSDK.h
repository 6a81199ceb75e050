// The typed SDK operations the manager calls: enumerated positions, level numbers and config keys.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "sdk/ORVEnums.h"

namespace engine {
// Forward declarations are enough here because ShowNativeAd only passes pointers; an
// implementation that looks inside them must include the engine headers itself.
class Camera;
class RectTransform;
} // namespace engine

class IORVSDK {
public:
    // Virtual so that deleting an implementation through an IORVSDK pointer runs its own
    // destructor.
    virtual ~IORVSDK() = default;
    virtual void InitSDK(std::function<void()> _initCallback) = 0;
    virtual void SetGameFocusListener(std::function<void(bool)> _callback) = 0;
    virtual void SetRewardClickListener(std::function<void()> _callback) = 0;
    virtual AppChannel GetChannel() = 0;
    virtual void PurchasedRemoveAds() = 0;
    virtual void RemoveNativeAd() = 0;
    virtual bool IsReadyNativeAd() = 0;
    virtual void ShowNativeAd(engine::RectTransform* _rect, engine::Camera* _camera, const std::string& _adPos) = 0;
    virtual void ShowBanner(ORVBannerAlign _align) = 0;
    virtual void HideBanner() = 0;
    // The position is an enumerator here, while ORVNativeInterface takes text; EnumToString turns
    // IV_Game_Success into "IV_Game_Success" for an implementation that forwards to the bridge.
    virtual void ShowInterstitialAd(ORVIVAdPositionName _adPos, std::function<void()> _callback, IVADType _ivType) = 0;
    // The bridge's showRewardAd takes no callbacks, so an implementation built on it must hold
    // both of these until the ad callbacks report.
    virtual void ShowRewardAd(ORVRVPositionName _adPos, std::function<void(bool)> _rewardCallback,
                              std::function<void()> _showFailedCallback) = 0;
    virtual bool IsReadyRewardAd() = 0;
    virtual bool IsReadyInterstitialAd() = 0;
    virtual void LogEvent(const std::string& _eventSort) = 0;
    virtual void LogEvent(const std::string& _eventSort, const std::string& _key, const std::string& _value) = 0;
    virtual void LogEvent(const std::string& _eventSort, const std::string& _key01, const std::string& _value01,
                          const std::string& _key02, const std::string& _value02) = 0;
    virtual void LogEvent(const std::string& _eventSort, const std::map<std::string, std::string>& _eventDic) = 0;
    // The bridge knows levels only as text, so a number has to become a string before it is
    // forwarded.
    virtual void LevelStart(int _level) = 0;
    virtual void LevelStart(const std::string& _level) = 0;
    // The bridge's LevelEnd returns nothing, so the bool has to come from the implementation
    // itself.
    virtual bool LevelEnd(int _level, StageResult _stageResult) = 0;
    virtual bool LevelEnd(const std::string& _level, StageResult _stageResult) = 0;
    virtual void LogRewardAdBtnShow(const std::string& _pos) = 0;
    // Unlike the bridge's getters, these three take no default, so the fallback for an absent key
    // is the implementation's choice.
    virtual std::string GetConfigStr(const std::string& _key) = 0;
    virtual int GetConfigInt(const std::string& _key) = 0;
    virtual bool GetConfigBool(const std::string& _key) = 0;
    virtual void Review() = 0;
    virtual void OpenPrivacyURL() = 0;
    virtual void OpenUserTermURL() = 0;
    virtual void OpenMoreGame() = 0;
    virtual void OpenUrlByBrowser(const std::string& _url) = 0;
    virtual void OpenPolicyPop() = 0;
    virtual void Shake(int _shakeType, float _intensity) = 0;
    // The two overloads differ only in the callable's parameters: a lambda taking (bool,
    // std::string) picks this one, three parameters pick the next, and a bare nullptr is
    // ambiguous.
    virtual void SetUserSourceListener(std::function<void(bool, std::string)> _callback) = 0;
    virtual void SetUserSourceListener(std::function<void(bool, std::string, std::string)> _callback) = 0;
    virtual void SetORVCommonCallback(std::function<void(CommonCallbackCode, std::string)> _callback) = 0;
    virtual void SetLogEnable(bool _enable) = 0;
    virtual void ShareTxt(const std::string& _text) = 0;
    virtual void RegistAPNS() = 0;
    virtual void RegistNotification(const std::string& _notiId, const std::string& _body, const std::string& _fireDate,
                                    int _badge, const std::string& _title, const std::string& _subTitle) = 0;
    virtual void RemoveAllNotifications() = 0;
    virtual void RemoveNotification(const std::string& _notiId) = 0;
};
