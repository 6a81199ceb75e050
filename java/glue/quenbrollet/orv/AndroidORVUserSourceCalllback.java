package quenbrollet.orv;

import com.orvik.orv.idal.UserSourceCallback;

/** The user source, received natively. */
public final class AndroidORVUserSourceCalllback implements UserSourceCallback {
    @Override public native void onResult(boolean isOrganic, String userSource);
}
