// SDK configuration: properties parsing, loading from the assets folder, publishing, refused paths, masked secrets.
#include <gtest/gtest.h>

#include <string>

#include "sdk/config/ConfigKeys.h"
#include "sdk/config/ORVFileTools.h"
#include "sdk/config/ORVLoadConfig.h"
#include "sdk/config/ORVLoadPropertiesConfig.h"
#include "sdk/config/ORVProperties.h"
#include "support/EngineFixture.h"
#include "support/TempAssets.h"

namespace {
// StaticStringsKey is static state shared by the whole program, so it is cleared on both sides of
// a test: before, against values from earlier tests, and after, so that nothing published here
// reaches later ones.
class SdkConfig : public ::testing::Test {
protected:
    SdkConfig() { StaticStringsKey::Clear(); }
    ~SdkConfig() override { StaticStringsKey::Clear(); }
    TempAssets assets;
};
} // namespace

TEST(ORVProperties, ParsesLinesAsTheFormatSays) {
    // The input packs one rule into each line: a byte order mark and CRLF are stripped, blank
    // lines skipped, and keys and values trimmed. The url line has two equals signs and vanishes.
    // A line without one becomes a key with an empty value, and # starts no comment. The last line
    // needs no newline.
    ORVProperties::Table table = ORVProperties::Parse("\xEF\xBB\xBF"
                                                      "ad_appid = 123 \r\n"
                                                      "\n   \n"
                                                      "url = http://x?a=b\n"
                                                      "flag\n"
                                                      "# comment = kept\n"
                                                      "empty=\n"
                                                      "Key = upper\n"
                                                      "key = first\n"
                                                      "key = second\n"
                                                      "name=\xE6\xB8\xB8\xE6\x88\x8F");
    // Key and key stay apart because case counts, and of the two key lines the later one wins.
    ORVProperties::Table expected{{"ad_appid", "123"},
                                  {"flag", ""},
                                  {"# comment", "kept"},
                                  {"empty", ""},
                                  {"Key", "upper"},
                                  {"key", "second"},
                                  {"name", "\xE6\xB8\xB8\xE6\x88\x8F"}};
    EXPECT_EQ(table, expected);
}

TEST_F(SdkConfig, MissingFileIsNone) {
    EXPECT_FALSE(ORVProperties::Load(assets.Root() / "nope.properties").has_value());
    EXPECT_FALSE(ORVProperties::Load(assets.Root()).has_value()); // a folder
}

TEST_F(SdkConfig, ChannelChoosesTheFolder) {
    assets.Write("Configs/GB/orv_config.properties", "ad_appid=gb\n");
    assets.Write("Configs/CN/orv_config.properties", "ad_appid=cn\n");
    // GooglePlay is the one channel in this list that reads the GB folder. AppStore_GB reads CN in
    // spite of its name.
    struct Case {
        AppChannel channel;
        const char* value;
    } cases[] = {{AppChannel::GooglePlay, "gb"},
                 {AppChannel::None, "cn"},
                 {AppChannel::GW002, "cn"},
                 {AppChannel::AppStore_GB, "cn"}};
    for (const Case& c : cases)
        EXPECT_EQ(ORVLoadConfig::GetConfigByKey("ad_appid", c.channel), c.value) << EnumToString(c.channel);
}

TEST_F(SdkConfig, PublishingIgnoresCaseButLookupIsExact) {
    assets.Write("Configs/CN/orv_config.properties", "AD_APPID = 42\n"
                                                     "ad_render_native_id = native\n"
                                                     "app_name = Game\n"
                                                     "unknown = x\n");
    // Just the CN file exists, so these values also show which folder the load chose.
    ORVLoadConfig::LoadSDKConfig();
    EXPECT_EQ(StaticStringsKey::ORVIK_SDK_APPID, "42");
    EXPECT_EQ(StaticStringsKey::ORVIK_SDK_NATIVEID, "native");
    EXPECT_EQ(StaticStringsKey::AppName, "Game");
    // The file spells the key AD_APPID. Publishing accepted that spelling, but a lookup needs the
    // exact one and otherwise returns an empty string, the same answer as for a missing key.
    EXPECT_EQ(ORVLoadConfig::GetConfigByKey("ad_appid", AppChannel::GW002), "");
    EXPECT_EQ(ORVLoadConfig::GetConfigByKey("AD_APPID", AppChannel::GW002), "42");
    EXPECT_EQ(ORVLoadConfig::GetConfigByKey("missing", AppChannel::GW002), "");
}

TEST_F(SdkConfig, MissingOrEmptyFilePublishesNothing) {
    LogCapture log;
    EXPECT_TRUE(ORVLoadConfig::ParseAndroidConfig(AppChannel::GW002).empty());
    std::string fullPath = assets.Root().string() + "/Configs/CN/orv_config.properties";
    EXPECT_TRUE(
        log.Contains("GetAllFromProperties path : " + fullPath + " , _configPath : Configs/CN/orv_config.properties"));
    EXPECT_TRUE(log.Contains("Config is null, path : " + fullPath));
    // A file of blank lines counts as empty, so the result is the same as for no file and the
    // published id stays blank.
    assets.Write("Configs/CN/orv_config.properties", "\n  \n");
    EXPECT_TRUE(ORVLoadConfig::ParseAndroidConfig(AppChannel::GW002).empty());
    EXPECT_EQ(StaticStringsKey::ORVIK_SDK_APPID, "");
}

TEST_F(SdkConfig, RefusesPathsThatLeaveTheAssetsFolder) {
    assets.Write("inside.properties", "ad_appid=1\n");
    // The file loads under its plain relative name, which shows that the refusals below come from
    // the form of the path and not from a missing file.
    EXPECT_EQ(ORVLoadPropertiesConfig::GetAllFromProperties("inside.properties").size(), 1u);
    // This absolute path names an existing file inside the folder and is refused all the same, as
    // are backslashes and the empty path.
    std::string outside = (assets.Root() / "inside.properties").string();
    for (const std::string& path : {std::string("../inside.properties"), std::string("Configs/../../x"),
                                    std::string("Configs\\..\\x"), outside, std::string("")}) {
        LogCapture log;
        EXPECT_TRUE(ORVLoadPropertiesConfig::GetAllFromProperties(path).empty()) << path;
        EXPECT_TRUE(log.ContainsError("refused")) << path;
        EXPECT_EQ(ORVFileTools::EngineWebRequestFile(path), "") << path;
    }
    // Two dots within a file name are allowed; what is refused is a path component that is exactly
    // "..".
    EXPECT_TRUE(ORVFileTools::IsSafeRelativePath("Configs/CN/a..b.properties"));
}

TEST_F(SdkConfig, SecretValuesAreMaskedInEveryLine) {
    assets.Write("Configs/CN/orv_config.properties", "ga_secretkey = s3cr3t-ga\n"
                                                     "AD_APPKEY = s3cr3t-ad\n"
                                                     "um_app_key = s3cr3t-um\n"
                                                     "tenjin_api_key = s3cr3t-tj\n"
                                                     "ad_appid = visible-id\n");
    // The capture has to start before the load, since the load itself writes the lines that are
    // checked.
    LogCapture log;
    ORVLoadConfig::LoadSDKConfig();
    // Masking touches the log alone: the published values stay complete, because the SDK needs
    // them. The upper-case AD_APPKEY is masked too.
    EXPECT_EQ(StaticStringsKey::GA_secretKey, "s3cr3t-ga");
    EXPECT_EQ(StaticStringsKey::ORVIK_SDK_APPKEY, "s3cr3t-ad");
    EXPECT_EQ(StaticStringsKey::TENJIN_KEY, "s3cr3t-tj");
    EXPECT_TRUE(log.Contains("ad_appid   -   visible-id"));
    EXPECT_TRUE(log.Contains("AD_APPKEY   -   ****"));
    for (const auto& [level, line] : log.Lines())
        EXPECT_EQ(line.find("s3cr3t"), std::string::npos) << line;
}

TEST_F(SdkConfig, FileToolsReadBelowTheAssetsFolder) {
    assets.Write("Configs/orv_config.properties", "a=b");
    // The file need not exist, as the URL is built from the text alone, in the form Android uses
    // for assets packed in an APK.
    EXPECT_EQ(ORVFileTools::GetFileURL("x/y.txt"), "jar:file://" + assets.Root().string() + "!/assets/x/y.txt");
    // The text comes back raw and unparsed. A missing file gives an empty string, as a refused
    // path does, so callers cannot tell these cases apart.
    EXPECT_EQ(ORVFileTools::EngineWebRequestFile("Configs/orv_config.properties"), "a=b");
    EXPECT_EQ(ORVFileTools::EngineWebRequestFile("Configs/missing"), "");
}
