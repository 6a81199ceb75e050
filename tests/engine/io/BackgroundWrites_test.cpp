// Background writes: the order they were handed over in, unchanged bytes not written again, failures kept for the
// file's store, and a frame's save that failed in the background kept for the next save.
#include <gtest/gtest.h>

#include "engine/io/BackgroundWrites.h"
#include "engine/io/SaveFileStore.h"
#include "support/DataDirFixture.h"

using engine::BackgroundWrites;
using engine::SaveFileStore;

using BackgroundWritesTest = DataDirTest;

TEST_F(BackgroundWritesTest, WritesLandInOrderAndUnchangedBytesAreNotWrittenAgain) {
    const auto first = DataDir() / "first.json", second = DataDir() / "second.json";
    const size_t written = BackgroundWrites::Written(), skipped = BackgroundWrites::Skipped();
    BackgroundWrites::Write(first, "1");
    BackgroundWrites::Write(second, "x");
    BackgroundWrites::Write(first, "2");
    BackgroundWrites::Flush();
    EXPECT_FALSE(BackgroundWrites::IsWriting(first));
    EXPECT_EQ(ReadFileText(first), "2");
    EXPECT_EQ(ReadFileText(second), "x");
    EXPECT_EQ(BackgroundWrites::Written(), written + 3);

    BackgroundWrites::Write(first, "2");
    BackgroundWrites::Flush();
    EXPECT_EQ(BackgroundWrites::Skipped(), skipped + 1) << "the file holds those bytes already";

    // Changed or gone behind the writer's back: the same bytes are written again.
    WriteFileText(first, "3");
    BackgroundWrites::Write(first, "2");
    BackgroundWrites::Flush();
    EXPECT_EQ(ReadFileText(first), "2");
    std::filesystem::remove(first);
    BackgroundWrites::Write(first, "2");
    BackgroundWrites::Flush();
    EXPECT_EQ(ReadFileText(first), "2");
    EXPECT_EQ(BackgroundWrites::Skipped(), skipped + 1);
    EXPECT_TRUE(FilesStartingWith(DataDir(), "first.json.tmp-").empty());
}

TEST_F(BackgroundWritesTest, AFailedWriteIsKeptForItsFileOnly) {
    const auto unwritable = DataDir() / "missing-folder" / "file.json", other = DataDir() / "other.json";
    BackgroundWrites::Write(unwritable, "x");
    BackgroundWrites::Write(other, "y");
    BackgroundWrites::Flush();
    EXPECT_TRUE(BackgroundWrites::TakeFailures(other).empty());
    auto failures = BackgroundWrites::TakeFailures(unwritable);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].reason.find("Cannot create"), std::string::npos) << failures[0].reason;
    EXPECT_TRUE(BackgroundWrites::TakeFailures(unwritable).empty()) << "taken once";
    EXPECT_EQ(ReadFileText(other), "y");
}

// The frame's write fails on the worker (a folder stands where the file goes): the next frame logs it, the store
// keeps the change, and the next save that can write puts it on disk.
TEST_F(BackgroundWritesTest, AFrameSaveThatFailsInTheBackgroundIsKeptForTheNextSave) {
    SaveFileStore::Save("PlayerData", {{"mDiamond", 1}});
    SaveFileStore::DeferWrites(true);
    SaveFileStore::Save("PlayerData", {{"mDiamond", 2}});
    std::filesystem::remove(SavePath());
    std::filesystem::create_directories(SavePath() / "in-the-way");
    SaveFileStore::DeferWrites(false);
    BackgroundWrites::Flush();

    LogCapture log;
    SaveFileStore::DeferWrites(true); // the next frame
    SaveFileStore::DeferWrites(false);
    EXPECT_TRUE(log.ContainsError("cannot be written"));
    EXPECT_EQ(SaveFileStore::Load("PlayerData")["mDiamond"], 2);
    EXPECT_NE(SaveFileStore::LoadRaw().find("2"), std::string::npos) << "the bytes it would hold";

    std::filesystem::remove_all(SavePath());
    SaveFileStore::Save("SettingData", {{"mIsSoundOn", true}});
    EXPECT_EQ(SaveFileJson()["PlayerData"]["mDiamond"], 2);
}
