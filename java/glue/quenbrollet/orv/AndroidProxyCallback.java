package quenbrollet.orv;

import com.orvik.orv.idal.IORVProxyCallback;

/** Start of the SDK, pause and resume. Each method is the game's native receiver. */
public final class AndroidProxyCallback implements IORVProxyCallback {
    @Override public native void onInitSuccess();
    @Override public native void onInitFail();
    @Override public native void onPause();
    @Override public native void pauseGame();
    @Override public native void onResume();
    @Override public native void resumeGame();
}
