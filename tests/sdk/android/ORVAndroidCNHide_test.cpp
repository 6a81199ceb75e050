// ORVAndroidCNHide keeps its object only on the GooglePlay channel.
#include <gtest/gtest.h>

#include "sdk/android/ORVAndroidCNHide.h"

TEST(ORVAndroidCNHide, KeepsItsObjectOnlyOnGooglePlay) {
    // Pairs each channel with the expected answer. The cast value 17 checks that a channel given
    // only as a number is refused too.
    const std::pair<AppChannel, bool> cases[] = {
        {AppChannel::GooglePlay, true},   {AppChannel::None, false},
        {AppChannel::AppStore_GB, false}, {AppChannel::AppStore_CN, false},
        {AppChannel::HW007, false},       {AppChannel::PJ000, false},
        {AppChannel::AndroidRoot, false}, {static_cast<AppChannel>(17), false},
    };
    // The number is printed because it tells which row failed.
    for (auto [channel, kept] : cases)
        EXPECT_EQ(ORVAndroidCNHide::KeepsObjectOn(channel), kept) << static_cast<int>(channel);
}
