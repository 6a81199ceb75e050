package com.orvik.orv;

import com.orvik.orv.idal.IORVAdCallback;
import com.orvik.orv.idal.IORVProxyCallback;
import com.orvik.orv.idal.IORVRewardADCallback;
import com.orvik.orv.idal.ORVCalllback;
import com.orvik.orv.idal.UserSourceCallback;
import com.orvik.orv.idal.UserSourceCallbackWithType;
import java.io.IOException;
import java.io.InputStream;
import java.util.HashMap;
import java.util.Properties;
import quenbrollet.standin.StandInState;

/**
 * A stand-in for the native SDK: ads that load after a delay, show, reward or fail; remote configuration from its
 * own properties file; the user source after a delay; pause and resume. Every call is recorded.
 */
public final class ORVProxyJava {
    private static final ORVProxyJava INSTANCE = new ORVProxyJava();

    public static ORVProxyJava getInstance() { return INSTANCE; }

    public volatile IORVAdCallback bannerCallback;
    public volatile IORVAdCallback interstitialCallback;
    public volatile IORVAdCallback videoCallback;
    public volatile IORVRewardADCallback rewardCallback;
    public volatile IORVProxyCallback proxyCallback;
    public volatile ORVCalllback commonCallback;
    public volatile UserSourceCallback userSourceCallback;
    public volatile UserSourceCallbackWithType userSourceWithTypeCallback;

    private volatile boolean interstitialReady;
    private volatile boolean rewardReady;
    private volatile boolean videoReady;
    private volatile boolean nativeReady;
    private final Properties config = new Properties();

    private ORVProxyJava() {
        try (InputStream in = ORVProxyJava.class.getResourceAsStream("orv_standin.properties")) {
            if (in != null) config.load(in);
        } catch (IOException e) {
            System.err.println("stand-in: cannot read its configuration: " + e);
        }
    }

    /** Forgets the ads' readiness (the test control's reset). */
    public void resetAds() {
        interstitialReady = rewardReady = videoReady = nativeReady = false;
    }

    // Life cycle

    public void init(IORVProxyCallback callback) {
        StandInState.record("init", "receiver", callback);
        proxyCallback = callback;
        Integer failure = StandInState.takeFailure("init");
        StandInState.later(StandInState.initDelayMs, () -> {
            if (failure != null) {
                callback.onInitFail();
                return;
            }
            callback.onInitSuccess();
            loadInterstitialAD();
            loadRewardAD();
            loadVideoAD();
            nativeReady = true;
            ORVCalllback common = commonCallback;
            if (common != null) common.onCall(990001, "online params fetched");
        });
    }

    public String getChannel() {
        StandInState.record("getChannel");
        return System.getProperty("orv.standin.channel", config.getProperty("channel", "GooglePlay"));
    }

    public void purchasedRemoveAds() { StandInState.record("purchasedRemoveAds"); }

    public void setEngineSDKVersion(String name, String version) {
        StandInState.record("setEngineSDKVersion", "String", name, "String", version);
    }

    // Native ads

    public void hideNative() { StandInState.record("hideNative"); }

    public boolean isNativeReady() {
        StandInState.record("isNativeReady");
        return nativeReady;
    }

    public void showNative(String position, float x, float y, float width, float height, String position2) {
        StandInState.record("showNative", "String", position, "float", x, "float", y, "float", width, "float", height,
                "String", position2);
    }

    // Banner

    public void showBannerAd(int align) {
        StandInState.record("showBannerAd", "int", align);
        IORVAdCallback callback = bannerCallback;
        if (callback != null) StandInState.later(StandInState.showDelayMs, callback::onShow);
    }

    public void hideBannerAd() { StandInState.record("hideBannerAd"); }

    public boolean isBannerAdReady() {
        StandInState.record("isBannerAdReady");
        return true;
    }

    public void setBannerAdCallback(IORVAdCallback callback) {
        StandInState.record("setBannerAdCallback", "receiver", callback);
        bannerCallback = callback;
    }

    // Interstitial and video

    public void showInterstitialAd() {
        StandInState.record("showInterstitialAd");
        showInterstitial("showInterstitialAd");
    }

    public void showInterstitialAd(String position, int kind) {
        StandInState.record("showInterstitialAd", "String", position, "int", kind);
        showInterstitial("showInterstitialAd");
    }

    private void showInterstitial(String method) {
        IORVAdCallback callback = interstitialCallback;
        Integer failure = StandInState.takeFailure(method);
        boolean ready = interstitialReady;
        interstitialReady = false;
        if (callback == null) return;
        StandInState.later(StandInState.showDelayMs, () -> {
            if (failure != null) {
                callback.onShowFail(failure, "stand-in failure");
            } else if (!ready) {
                callback.onShowFail(58, "not ready");
            } else {
                callback.onShow();
                callback.onClosed();
                loadInterstitialAD();
            }
        });
    }

    public void showVideoAd(String position, int count) {
        StandInState.record("showVideoAd", "String", position, "int", count);
        IORVAdCallback callback = videoCallback;
        boolean ready = videoReady;
        videoReady = false;
        if (callback == null) return;
        StandInState.later(StandInState.showDelayMs, () -> {
            if (!ready) {
                callback.onShowFail(58, "not ready");
            } else {
                callback.onShow();
                callback.onClosed();
                loadVideoAD();
            }
        });
    }

    public boolean isInterstitialAdReady() {
        StandInState.record("isInterstitialAdReady");
        return interstitialReady;
    }

    public boolean isVideoAdReady() {
        StandInState.record("isVideoAdReady");
        return videoReady;
    }

    public void setInterstitalAdCallback(IORVAdCallback callback) {
        StandInState.record("setInterstitalAdCallback", "receiver", callback);
        interstitialCallback = callback;
    }

    public void setVideoAdCallback(IORVAdCallback callback) {
        StandInState.record("setVideoAdCallback", "receiver", callback);
        videoCallback = callback;
    }

    public void loadInterstitialAD() {
        StandInState.record("loadInterstitialAD");
        StandInState.later(StandInState.loadDelayMs, () -> {
            interstitialReady = true;
            IORVAdCallback callback = interstitialCallback;
            if (callback != null) callback.onLoaded();
        });
    }

    public void loadVideoAD() {
        StandInState.record("loadVideoAD");
        StandInState.later(StandInState.loadDelayMs, () -> {
            videoReady = true;
            IORVAdCallback callback = videoCallback;
            if (callback != null) callback.onLoaded();
        });
    }

    // Rewarded

    public void showRewardAd(String position, int count) {
        StandInState.record("showRewardAd", "String", position, "int", count);
        showReward(position);
    }

    public void showRewardAd(String position, int count, HashMap<String, String> extraEvents) {
        StandInState.record("showRewardAd", "String", position, "int", count, "map", extraEvents);
        showReward(position);
    }

    private void showReward(String position) {
        IORVRewardADCallback callback = rewardCallback;
        Integer failure = StandInState.takeFailure("showRewardAd");
        boolean ready = rewardReady;
        rewardReady = false;
        if (callback == null) return;
        StandInState.later(StandInState.showDelayMs, () -> {
            if (failure != null) {
                callback.onShowFail(failure, "stand-in failure");
            } else if (!ready) {
                callback.onShowFail(58, "not ready");
            } else {
                callback.onShow();
                callback.onReward(position, 0, true);
                callback.onClosed();
                loadRewardAD();
            }
        });
    }

    public boolean isRewardAdReady() {
        StandInState.record("isRewardAdReady");
        return rewardReady;
    }

    public void setRewardAdCallback(IORVRewardADCallback callback) {
        StandInState.record("setRewardAdCallback", "receiver", callback);
        rewardCallback = callback;
    }

    public void loadRewardAD() {
        StandInState.record("loadRewardAD");
        StandInState.later(StandInState.loadDelayMs, () -> {
            rewardReady = true;
            IORVRewardADCallback callback = rewardCallback;
            if (callback != null) callback.onLoaded();
        });
    }

    // Analytics

    public void onEvent(String name) { StandInState.record("onEvent", "String", name); }

    public void onEvent(String name, String key01, String value01) {
        StandInState.record("onEvent", "String", name, "String", key01, "String", value01);
    }

    public void onEvent(String name, String key01, String value01, String key02, String value02) {
        StandInState.record("onEvent", "String", name, "String", key01, "String", value01, "String", key02, "String",
                value02);
    }

    public void onEvent(String name, HashMap<String, String> values) {
        StandInState.record("onEvent", "String", name, "map", values);
    }

    public void levelStart(String level) { StandInState.record("levelStart", "String", level); }

    public void levelEnd(String level, int result) { StandInState.record("levelEnd", "String", level, "int", result); }

    public void LogTrackingEvent(int type) { StandInState.record("LogTrackingEvent", "int", type); }

    // Remote configuration

    public int getConfigInt(String key, int fallback) {
        StandInState.record("getConfigInt", "String", key, "int", fallback);
        String value = config.getProperty(key);
        if (value == null) return fallback;
        try {
            return Integer.parseInt(value.trim());
        } catch (NumberFormatException e) {
            return fallback;
        }
    }

    public String getConfigString(String key, String fallback) {
        StandInState.record("getConfigString", "String", key, "String", fallback);
        return config.getProperty(key, fallback);
    }

    public boolean getConfigBool(String key, boolean fallback) {
        StandInState.record("getConfigBool", "String", key, "boolean", fallback);
        String value = config.getProperty(key);
        if (value == null) return fallback;
        return value.trim().equals("1") || value.trim().equalsIgnoreCase("true");
    }

    // Pages, feedback, sharing

    public void review() { StandInState.record("review"); }

    public void openPrivacy() { StandInState.record("openPrivacy"); }

    public void openAgreement() { StandInState.record("openAgreement"); }

    public void openPrivacyDialog() { StandInState.record("openPrivacyDialog"); }

    public void moreGames() { StandInState.record("moreGames"); }

    public void setEnableLog(boolean enable) { StandInState.record("setEnableLog", "boolean", enable); }

    public void shake(long durationMs) { StandInState.record("shake", "long", durationMs); }

    public void cancelShake() { StandInState.record("cancelShake"); }

    public void openUrlBrowser(String url) { StandInState.record("openUrlBrowser", "String", url); }

    public void openWebUrl(String url) { StandInState.record("openWebUrl", "String", url); }

    public void pushMsg() { StandInState.record("pushMsg"); }

    public void toast() { StandInState.record("toast"); }

    public void dialogTips(String title) { StandInState.record("dialogTips", "String", title); }

    public void localShareTxt(String text) { StandInState.record("localShareTxt", "String", text); }

    // Notifications

    public void setOrvCallback(ORVCalllback callback) {
        StandInState.record("setOrvCallback", "receiver", callback);
        commonCallback = callback;
    }

    public void getUserSource(UserSourceCallback callback) {
        StandInState.record("getUserSource", "receiver", callback);
        userSourceCallback = callback;
        boolean isOrganic = StandInState.organic;
        StandInState.later(StandInState.userSourceDelayMs,
                () -> callback.onResult(isOrganic, isOrganic ? "Organic" : "Acquired"));
    }

    public void getUserSource(UserSourceCallbackWithType callback) {
        StandInState.record("getUserSource", "receiver", callback);
        userSourceWithTypeCallback = callback;
        boolean isOrganic = StandInState.organic;
        StandInState.later(StandInState.userSourceDelayMs,
                () -> callback.onResult(isOrganic, isOrganic ? "Organic" : "Acquired",
                        isOrganic ? "" : "standin_campaign"));
    }
}
