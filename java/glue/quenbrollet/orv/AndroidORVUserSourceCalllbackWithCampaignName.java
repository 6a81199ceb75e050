package quenbrollet.orv;

import com.orvik.orv.idal.UserSourceCallbackWithType;

/** The user source with the campaign's name, received natively. */
public final class AndroidORVUserSourceCalllbackWithCampaignName implements UserSourceCallbackWithType {
    @Override public native void onResult(boolean isOrganic, String userSource, String campaignName);
}
