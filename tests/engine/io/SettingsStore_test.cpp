// Settings store: typed values on disk at once, one store per data directory, damaged files kept aside.
#include <gtest/gtest.h>

#include "engine/io/DataDirectory.h"
#include "engine/io/SettingsStore.h"
#include "support/DataDirFixture.h"

using engine::SettingsStore;

using SettingsStoreTest = DataDirTest;

TEST_F(SettingsStoreTest, ValuesAreOnDiskWhenTheSetterReturns) {
    EXPECT_EQ(SettingsStore::GetInt("missing"), 0);
    EXPECT_EQ(SettingsStore::GetInt("missing", 7), 7);
    EXPECT_EQ(SettingsStore::GetString("missing", "d"), "d");

    SettingsStore::SetInt("count", -42);
    SettingsStore::SetString("name", "Zoë \"q\"");
    auto file = nlohmann::json::parse(ReadFileText(SettingsPath()));
    EXPECT_EQ(file["ints"]["count"], -42);
    EXPECT_EQ(file["strings"]["name"], "Zoë \"q\"");

    SettingsStore::Reload();
    EXPECT_EQ(SettingsStore::GetInt("count"), -42);
    EXPECT_EQ(SettingsStore::GetString("name"), "Zoë \"q\"");
}

TEST_F(SettingsStoreTest, AKeyHoldsOneKindAndCanBeDeleted) {
    SettingsStore::SetInt("k", 5);
    SettingsStore::SetString("k", "text");
    EXPECT_EQ(SettingsStore::GetInt("k", -1), -1);
    EXPECT_EQ(SettingsStore::GetString("k"), "text");
    EXPECT_TRUE(SettingsStore::HasKey("k"));

    SettingsStore::DeleteKey("k");
    EXPECT_FALSE(SettingsStore::HasKey("k"));
    SettingsStore::Reload();
    EXPECT_FALSE(SettingsStore::HasKey("k"));
}

TEST_F(SettingsStoreTest, ChangingTheDataDirectoryReadsThatFolder) {
    SettingsStore::SetInt("k", 1);
    auto first = DataDir();
    UseFreshDataDir();
    EXPECT_FALSE(SettingsStore::HasKey("k"));
    SettingsStore::SetInt("k", 2);
    engine::DataDirectory::Set(first);
    EXPECT_EQ(SettingsStore::GetInt("k"), 1);
}

TEST_F(SettingsStoreTest, UnparseableFileIsMovedAsideAndTheStoreStartsEmpty) {
    for (std::string damaged : {"{\"ints\":{\"a\":1", "", "[1,2]", "{\"ints\":5}"}) {
        SCOPED_TRACE(damaged);
        UseFreshDataDir();
        WriteFileText(engine::DataDirectory::Get() / "settings.json", damaged);
        LogCapture log;
        EXPECT_FALSE(SettingsStore::HasKey("a"));
        EXPECT_TRUE(log.ContainsError("moved aside"));
        auto aside = FilesStartingWith(engine::DataDirectory::Get(), "settings.json.corrupt-");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadFileText(aside[0]), damaged);

        SettingsStore::SetInt("a", 3);
        SettingsStore::Reload();
        EXPECT_EQ(SettingsStore::GetInt("a"), 3);
    }
}

TEST_F(SettingsStoreTest, UnreadableEntriesAreDroppedAfterTheFileWasCopiedAside) {
    const std::string stored = R"({"ints":{"ok":1,"text":"x","huge":99999999999,"real":1.5,"u64":18446744073709551615,)"
                               R"("i63":9223372036854775808,"flag":true},"strings":{"s":"t","n":3}})";
    WriteFileText(SettingsPath(), stored);
    LogCapture log;
    EXPECT_EQ(SettingsStore::GetInt("ok"), 1);
    EXPECT_EQ(SettingsStore::GetString("s"), "t");
    for (const char* dropped : {"text", "huge", "real", "u64", "i63", "flag", "n"})
        EXPECT_FALSE(SettingsStore::HasKey(dropped)) << dropped;
    EXPECT_TRUE(log.ContainsError("unreadable entries"));
    auto copies = FilesStartingWith(DataDir(), "settings.json.bad-");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(ReadFileText(copies[0]), stored);
}
