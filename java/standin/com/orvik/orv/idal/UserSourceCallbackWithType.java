package com.orvik.orv.idal;

/** How the user was acquired, with the campaign's name. */
public interface UserSourceCallbackWithType {
    void onResult(boolean isOrganic, String userSource, String campaignName);
}
