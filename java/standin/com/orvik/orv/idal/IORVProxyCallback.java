package com.orvik.orv.idal;

/** Start of the SDK and the app's pause and resume. */
public interface IORVProxyCallback {
    void onInitSuccess();
    void onInitFail();
    void onPause();
    void pauseGame();
    void onResume();
    void resumeGame();
}
