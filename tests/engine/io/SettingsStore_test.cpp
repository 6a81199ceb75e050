// Settings store: typed values on disk at once, one store per data directory, damaged files kept aside.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/DataDirectory.h"
#include "engine/io/SettingsStore.h"
#include "support/DataDirFixture.h"

using engine::SettingsStore;

using SettingsStoreTest = DataDirTest;

TEST_F(SettingsStoreTest, ValuesAreOnDiskWhenTheSetterReturns) {
    // Without a second argument a missing number reads as 0; with one, that argument comes back.
    EXPECT_EQ(SettingsStore::GetInt("missing"), 0);
    EXPECT_EQ(SettingsStore::GetInt("missing", 7), 7);
    EXPECT_EQ(SettingsStore::GetString("missing", "d"), "d");

    SettingsStore::SetInt("count", -42);
    SettingsStore::SetString("name", "Zoë \"q\"");
    // The file is parsed directly, before any Reload, so this proves the write and not the store's
    // memory. The text has quotes and a non-ASCII letter to test escaping and encoding.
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
    // Storing a text under "k" removes its number, so GetInt gives the caller's default, -1, and
    // not the old 5.
    EXPECT_EQ(SettingsStore::GetInt("k", -1), -1);
    EXPECT_EQ(SettingsStore::GetString("k"), "text");
    EXPECT_TRUE(SettingsStore::HasKey("k"));

    SettingsStore::DeleteKey("k");
    EXPECT_FALSE(SettingsStore::HasKey("k"));
    // The second check after Reload shows that the deletion reached the file too.
    SettingsStore::Reload();
    EXPECT_FALSE(SettingsStore::HasKey("k"));
}

TEST_F(SettingsStoreTest, ChangingTheDataDirectoryReadsThatFolder) {
    SettingsStore::SetInt("k", 1);
    auto first = DataDir();
    UseFreshDataDir();
    // No Reload is called after the switch; the store has to notice the new folder by itself.
    EXPECT_FALSE(SettingsStore::HasKey("k"));
    SettingsStore::SetInt("k", 2);
    engine::DataDirectory::Set(first);
    EXPECT_EQ(SettingsStore::GetInt("k"), 1);
}

TEST_F(SettingsStoreTest, UnparseableFileIsMovedAsideAndTheStoreStartsEmpty) {
    // The last two samples are valid JSON of the wrong shape: an array, and an object whose "ints"
    // is a number.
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
    // "huge" is above the int limit of 2147483647. "u64" is 2^64 - 1, which a plain signed
    // conversion would turn into -1, a value that fits an int, so the range must be checked before
    // converting. "i63" is 2^63, one above the largest signed 64-bit number.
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
    // Seven entries are dropped but the file is copied once, with its text as it was before.
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(ReadFileText(copies[0]), stored);
}

// The settings changes of one frame cost one write at its end; outside a frame a change is written at once, and a
// write held back is made before another folder is read.
TEST_F(SettingsStoreTest, ChangesOfOneFrameAreWrittenOnceAtItsEnd) {
    int writes = 0;
    // The writer counts each call and passes it on to the real disk write. It refers to the local
    // counter, so the previous writer must be put back before this test returns.
    engine::AtomicFile::Writer previous =
        engine::AtomicFile::SetWriter([&](const std::filesystem::path& pTarget, std::string_view pBytes) {
            ++writes;
            engine::AtomicFile::WriteToDisk(pTarget, pBytes);
        });
    {
        engine::Engine engine;
        // Starts as true, so the check below also fails if the hook never ran.
        bool onDiskDuringFrame = true;
        engine.AddFrameHook([&] {
            SettingsStore::SetInt("a", 1);
            // Even an explicit Save inside a frame waits for its end; otherwise the count after
            // Step would be above 1.
            SettingsStore::Save();
            SettingsStore::SetString("b", "two");
            SettingsStore::DeleteKey("missing");
            EXPECT_EQ(SettingsStore::GetInt("a"), 1) << "the store answers the change at once";
            onDiskDuringFrame = std::filesystem::exists(SettingsPath());
        });
        engine.Step();
        EXPECT_FALSE(onDiskDuringFrame);
        EXPECT_EQ(writes, 1);
        EXPECT_FALSE(SettingsStore::HasDeferredWrite());
        auto file = nlohmann::json::parse(ReadFileText(SettingsPath()));
        EXPECT_EQ(file["ints"]["a"], 1);
        EXPECT_EQ(file["strings"]["b"], "two");
    }
    SettingsStore::SetInt("a", 3);
    EXPECT_EQ(writes, 2) << "outside a frame: written at once";

    SettingsStore::DeferWrites(true);
    SettingsStore::SetInt("a", 4);
    auto first = SettingsPath();
    UseFreshDataDir();
    // This question makes the store turn to the new folder, and the held-back 4 has to be written
    // to the old one before that, or it would be lost or end up in the wrong file.
    EXPECT_FALSE(SettingsStore::HasKey("a")) << "the other folder is read";
    EXPECT_EQ(nlohmann::json::parse(ReadFileText(first))["ints"]["a"], 4) << "written to its own folder first";
    SettingsStore::DeferWrites(false);
    // The third write was the one made on changing folders, so ending deferral finds nothing left
    // to write.
    EXPECT_EQ(writes, 3);
    engine::AtomicFile::SetWriter(std::move(previous));
}
