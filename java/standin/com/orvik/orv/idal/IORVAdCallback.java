package com.orvik.orv.idal;

/** Banner and interstitial notifications. */
public interface IORVAdCallback {
    void onClosed();
    void onClicked();
    void onSkip();
    void onLoaded();
    void onShow();
    void onLoadFail(int code, String msg);
    void onShowFail(int code, String msg);
}
