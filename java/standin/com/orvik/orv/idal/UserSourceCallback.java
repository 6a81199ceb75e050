package com.orvik.orv.idal;

/** How the user was acquired. */
public interface UserSourceCallback {
    void onResult(boolean isOrganic, String userSource);
}
