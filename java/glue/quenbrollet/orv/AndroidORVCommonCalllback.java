package quenbrollet.orv;

import com.orvik.orv.idal.ORVCalllback;

/** The SDK's common notification, received natively. */
public final class AndroidORVCommonCalllback implements ORVCalllback {
    @Override public native void onCall(int code, String msg);
}
