// ORVAndroidCNHide keeps its object only on the GooglePlay channel; the game screen's remove-ads button carries it.
#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "sdk/android/ORVAndroidCNHide.h"
#include "support/DataDirFixture.h"
#include "support/ScriptedBridge.h"

TEST(ORVAndroidCNHide, KeepsItsObjectOnlyOnGooglePlay) {
    const std::pair<AppChannel, bool> cases[] = {
        {AppChannel::GooglePlay, true},   {AppChannel::None, false},
        {AppChannel::AppStore_GB, false}, {AppChannel::AppStore_CN, false},
        {AppChannel::HW007, false},       {AppChannel::PJ000, false},
        {AppChannel::AndroidRoot, false}, {static_cast<AppChannel>(17), false},
    };
    for (auto [channel, kept] : cases)
        EXPECT_EQ(ORVAndroidCNHide::KeepsObjectOn(channel), kept) << static_cast<int>(channel);
}

class ORVAndroidCNHideTest : public DataDirEngineTest {};

TEST_F(ORVAndroidCNHideTest, AsksTheChannelWhenItsObjectIsCreated) {
    ScriptedBridge::Use();
    // The bridge's channel names, as the facade reads them ("default" is AndroidRoot).
    const std::pair<const char*, bool> cases[] = {
        {"GooglePlay", true}, {"googleplay", false}, {"HW007", false}, {"default", false}, {"", false}};
    for (auto [name, kept] : cases) {
        SCOPED_TRACE(name);
        ScriptedBridge::Get().channel = name;
        engine::SceneObject* store = engine::SceneObject::Create("StoreOnly");
        store->AddComponent<ORVAndroidCNHide>();
        EXPECT_EQ(store->ActiveSelf(), kept);
        engine::SceneObject::Destroy(store);
    }
}
