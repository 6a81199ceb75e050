package quenbrollet.orv;

import com.orvik.orv.idal.IORVAdCallback;

/** Banner notifications. Each method is the game's native receiver. */
public final class AndroidBannerADORVAdCallback implements IORVAdCallback {
    @Override public native void onClosed();
    @Override public native void onClicked();
    @Override public native void onSkip();
    @Override public native void onLoaded();
    @Override public native void onShow();
    @Override public native void onLoadFail(int code, String msg);
    @Override public native void onShowFail(int code, String msg);
}
