package com.orvik.orv.idal;

/** The common notification (remote configuration fetched or not). */
public interface ORVCalllback {
    void onCall(int code, String msg);
}
