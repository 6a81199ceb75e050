// Crash-safe replacement: whole contents replaced, nothing left behind, failures leave the target alone.
#include <gtest/gtest.h>

#include <system_error>

#include "engine/io/AtomicFile.h"
#include "engine/io/FileAside.h"
#include "support/DataDirFixture.h"

using engine::AtomicFile;

// Exercises replacing a file through a temporary beside it, and setting a file aside under a new
// name. Each test works in its own temporary folder and looks at the names left there as well as
// at the contents. Failures are provoked with real folders, either standing in the way or absent.
TEST(AtomicFileTest, ReplacesContentsWholeAndLeavesNoTemporary) {
    TempDir dir;
    auto target = dir.Path() / "save.json";
    EXPECT_EQ(AtomicFile::Read(target), std::nullopt);

    AtomicFile::Write(target, std::string(10000, 'a'));
    AtomicFile::Write(target, "short");
    // The second text is much shorter than the first, so writing over the old bytes in place would
    // leave a tail of them behind.
    EXPECT_EQ(AtomicFile::Read(target), "short");
    AtomicFile::Write(target, "");
    // An empty file reads as an empty string, unlike the missing file above, which gives no value.
    EXPECT_EQ(AtomicFile::Read(target), "");
    EXPECT_TRUE(FilesStartingWith(dir.Path(), AtomicFile::TemporaryPrefix(target)).empty());
}

TEST(AtomicFileTest, FailedWriteKeepsTargetAndRemovesTemporary) {
    TempDir dir;
    auto target = dir.Path() / "save.json";
    // A folder in place of the target: the rename fails after the temporary was written.
    std::filesystem::create_directories(target / "inside");
    EXPECT_THROW(AtomicFile::Write(target, "new"), std::system_error);
    EXPECT_TRUE(std::filesystem::is_directory(target / "inside"));
    EXPECT_TRUE(FilesStartingWith(dir.Path(), AtomicFile::TemporaryPrefix(target)).empty());

    // The parent folder does not exist, so here the write already fails at creating the temporary.
    EXPECT_THROW(AtomicFile::Write(dir.Path() / "missing" / "save.json", "x"), std::system_error);
}

TEST(AtomicFileTest, RemoveLeftoversTakesOnlyThatTargetsTemporaries) {
    TempDir dir;
    auto target = dir.Path() / "save.json";
    WriteFileText(target, "{}");
    WriteFileText(dir.Path() / "save.json.tmp-123-0", "{\"torn");
    // A neighbour's temporary and a copy set aside share parts of the name pattern but must both
    // survive the clean-up.
    WriteFileText(dir.Path() / "settings.json.tmp-123-0", "{}");
    WriteFileText(dir.Path() / "save.json.corrupt-20240101T000000Z", "kept");

    AtomicFile::RemoveLeftovers(target);
    EXPECT_TRUE(FilesStartingWith(dir.Path(), "save.json.tmp-").empty());
    EXPECT_EQ(FilesStartingWith(dir.Path(), "settings.json.tmp-").size(), 1u);
    EXPECT_EQ(FilesStartingWith(dir.Path(), "save.json.corrupt-").size(), 1u);
    EXPECT_EQ(ReadFileText(target), "{}");
}

TEST(FileAsideTest, MovesAndCopiesUnderFreeTimeStampedNames) {
    TempDir dir;
    auto file = dir.Path() / "save.json";
    WriteFileText(file, "one");
    auto first = engine::FileAside::Copy(file, "bad");
    // Copied right after the first, so the time stamp alone may not tell the two names apart.
    auto second = engine::FileAside::Copy(file, "bad");
    EXPECT_NE(first, second);
    EXPECT_EQ(ReadFileText(first), "one");
    EXPECT_EQ(ReadFileText(second), "one");
    EXPECT_TRUE(std::filesystem::exists(file));

    auto moved = engine::FileAside::Move(file, "corrupt");
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(ReadFileText(moved), "one");
    // Searching backwards from position 0 can match just at the start, which makes this a prefix
    // test.
    EXPECT_EQ(moved.filename().string().rfind("save.json.corrupt-", 0), 0u);
}
