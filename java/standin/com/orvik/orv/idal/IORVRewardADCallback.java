package com.orvik.orv.idal;

/** Rewarded ad notifications. */
public interface IORVRewardADCallback {
    void onClosed();
    void onSkip();
    void onLoaded();
    void onShow();
    void onClicked();
    void onLoadFail(int code, String msg);
    void onShowFail(int code, String msg);
    void onReward(String msg, int code, boolean isReward);
}
