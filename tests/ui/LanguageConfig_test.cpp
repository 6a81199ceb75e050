// Localised texts: lookup by key, language choice, line breaks, and the shipped table itself.
#include <gtest/gtest.h>

#include "engine/io/Device.h"
#include "support/TempAssets.h"
#include "ui/widgets/LanguageConfig.h"

namespace {
// Writes small language tables to temporary assets and reads texts back through LanguageConfig
// under a chosen device language. The language override is global, so the destructor removes it
// for later tests. UseTable has to come before the first lookup of a test.
class LanguageConfigTest : public ::testing::Test {
protected:
    ~LanguageConfigTest() override { engine::Device::SetLanguageOverride(std::nullopt); }
    void UseTable(const std::string& pJson) {
        assets.Write("Config/LanguageConfig.json", pJson);
        // Drops the cached table; otherwise a lookup could still answer from the previous one.
        engine::Resources::UnloadAll();
    }
    TempAssets assets;
};

// Level has two languages to choose between; Two carries a '#', which lookup turns into a line
// break.
const char* kTable = R"({"Items": [
  {"Key": "Level", "LangStrs": [{"LangType": "English", "LString": "Level"}, {"LangType": "Chinese", "LString": "关卡"}]},
  {"Key": "Two", "LangStrs": [{"LangType": "English", "LString": "first#second"}]}
]})";
} // namespace

TEST_F(LanguageConfigTest, TextFollowsTheDeviceLanguage) {
    UseTable(kTable);
    struct Case {
        engine::SystemLanguage language;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {engine::SystemLanguage::English, "Level", "Level"},
        {engine::SystemLanguage::Chinese, "Level", "关卡"},
        {engine::SystemLanguage::Japanese, "Level", "Level"}, // no Japanese string: the key
        {engine::SystemLanguage::English, "Missing", "Missing"},
        {engine::SystemLanguage::English, "Two", "first\nsecond"},
    };
    // The table stays loaded while the language changes, so the choice is made at each lookup and
    // not fixed on loading.
    for (const Case& c : cases) {
        engine::Device::SetLanguageOverride(c.language);
        EXPECT_EQ(LanguageConfig::GetText(c.key), c.expected) << c.key;
    }
}

// With IsDebug set, DebugLang wins although the device says English.
TEST_F(LanguageConfigTest, DebugLanguageOverridesTheDevice) {
    UseTable(R"({"IsDebug": true, "DebugLang": "Chinese", "Items": [
      {"Key": "Level", "LangStrs": [{"LangType": "Chinese", "LString": "关卡"}]}]})");
    engine::Device::SetLanguageOverride(engine::SystemLanguage::English);
    EXPECT_EQ(LanguageConfig::GetText("Level"), "关卡");
    EXPECT_EQ(LanguageConfig::CurrentLanguage(), LanguageType::Chinese);
}

// The unknown entry comes first, so a lookup that took it for Chinese would meet it before the
// real text. It is dropped on loading, leaving one string.
TEST_F(LanguageConfigTest, TextInAnUnknownLanguageIsSkippedNotTakenForChinese) {
    UseTable(R"({"Items": [
      {"Key": "Level", "LangStrs": [{"LangType": "Klingon", "LString": "wrong"}, {"LangType": "Chinese", "LString": "关卡"}]}]})");
    engine::Device::SetLanguageOverride(engine::SystemLanguage::Chinese);
    EXPECT_EQ(LanguageConfig::GetText("Level"), "关卡");
    ASSERT_NE(LanguageConfig::Instance(), nullptr);
    EXPECT_EQ(LanguageConfig::Instance()->Items.front().LangStrs.size(), 1u);
}

// No table is written here, and unloading removes one cached earlier, so the key itself comes
// back.
TEST_F(LanguageConfigTest, MissingTableGivesTheKeys) {
    engine::Resources::UnloadAll();
    EXPECT_EQ(LanguageConfig::GetText("RestoreFail"), "RestoreFail");
}
