// Save file: members written beside each other, raw replacement, damaged files kept aside with a fresh start.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/io/DataDirectory.h"
#include "engine/io/SaveFileStore.h"
#include "support/DataDirFixture.h"
#include "support/FailingWriter.h"

using engine::SaveFileStore;

namespace {
// With this macro a missing member takes its default, but a member of the wrong type throws. That
// is how {"mDiamond":"many"} becomes an unreadable record.
struct Diamonds {
    int mDiamond = 0;
    NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(Diamonds, mDiamond)
};
} // namespace

using SaveFileStoreTest = DataDirTest;

TEST_F(SaveFileStoreTest, NoFileMeansNoKeys) {
    EXPECT_FALSE(SaveFileStore::FileExists());
    EXPECT_FALSE(SaveFileStore::KeyExists("PlayerData"));
    // A missing key gives a null value, not an empty object and not an exception.
    EXPECT_TRUE(SaveFileStore::Load("PlayerData").is_null());
    EXPECT_EQ(SaveFileStore::LoadRaw(), "");
}

TEST_F(SaveFileStoreTest, SavingOneKeyKeepsTheOthersOnDisk) {
    SaveFileStore::Save("PlayerData", {{"mDiamond", 5}});
    SaveFileStore::Save("SettingData", {{"mIsSoundOn", false}});
    SaveFileStore::Save("PlayerData", {{"mDiamond", 6}});

    // Reload makes the store go back to the file, so the values below come from disk and not from
    // what the saves left in memory.
    SaveFileStore::Reload();
    EXPECT_TRUE(SaveFileStore::FileExists());
    EXPECT_EQ(SaveFileStore::Load("PlayerData")["mDiamond"], 6);
    EXPECT_EQ(SaveFileStore::Load("SettingData")["mIsSoundOn"], false);
    EXPECT_EQ(SaveFileJson().size(), 2u);
}

TEST_F(SaveFileStoreTest, SaveRawReplacesTheWholeFileVerbatim) {
    SaveFileStore::Save("PlayerData", {{"mDiamond", 5}});
    const std::string server = "{\"MMOUserData\": {\"mDataVersion\": 9}}";
    EXPECT_TRUE(SaveFileStore::SaveRaw(server));
    EXPECT_EQ(SaveFileStore::LoadRaw(), server);
    EXPECT_EQ(ReadFileText(SavePath()), server);
    // No Reload is needed after SaveRaw: the store already answers from the new text, and a key it
    // lacks is gone.
    EXPECT_FALSE(SaveFileStore::KeyExists("PlayerData"));
    EXPECT_EQ(SaveFileStore::Load("MMOUserData")["mDataVersion"], 9);
}

TEST_F(SaveFileStoreTest, SaveRawRefusesBytesThatAreNotASaveAndKeepsTheFile) {
    SaveFileStore::Save("PlayerData", {{"mDiamond", 5}});
    const std::string before = ReadFileText(SavePath());
    // The samples are a cut-off object, an empty text, valid JSON that is no object, and control
    // bytes. The escape \x02 ends before the 'g', which is no hexadecimal digit.
    for (std::string garbled : {"{\"PlayerData\":", "", "[]", "\x01\x02garbage"}) {
        LogCapture log;
        EXPECT_FALSE(SaveFileStore::SaveRaw(garbled));
        EXPECT_TRUE(log.ContainsError("Save data refused"));
    }
    EXPECT_EQ(ReadFileText(SavePath()), before);
    EXPECT_EQ(SaveFileStore::Load("PlayerData")["mDiamond"], 5);
}

TEST_F(SaveFileStoreTest, UnparseableFileIsMovedAsideAndStartsFresh) {
    // "null" and a quoted text parse as JSON, but a save must be an object, so they are treated
    // like the cut-off and the empty file.
    for (std::string damaged : {"{\"PlayerData\":{\"mDiamond\":5", "", "null", "\"text\""}) {
        SCOPED_TRACE(damaged);
        UseFreshDataDir();
        auto dir = engine::DataDirectory::Get();
        WriteFileText(dir / "save.json", damaged);
        // The capture must exist before the first question to the store, because that question
        // reads the file and moves it aside.
        LogCapture log;
        EXPECT_FALSE(SaveFileStore::FileExists());
        EXPECT_FALSE(SaveFileStore::KeyExists("PlayerData"));
        EXPECT_TRUE(log.ContainsError("moved aside"));
        auto aside = FilesStartingWith(dir, "save.json.corrupt-");
        // Two questions were asked, yet there is one file aside: after the move the store goes on
        // with an empty save.
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadFileText(aside[0]), damaged);

        // The fresh save does not touch the kept file.
        SaveFileStore::Save("PlayerData", {{"mDiamond", 1}});
        EXPECT_EQ(ReadFileText(aside[0]), damaged);
        EXPECT_EQ(nlohmann::json::parse(ReadFileText(dir / "save.json"))["PlayerData"]["mDiamond"], 1);
    }
}

TEST_F(SaveFileStoreTest, UnreadableRecordIsReportedAndTheFileCopiedOnce) {
    const std::string stored = R"({"PlayerData":{"mDiamond":"many"},"SettingData":[1]})";
    WriteFileText(SavePath(), stored);
    LogCapture log;
    // The 3 differs from the default 0, so a failed load that reset the record would show.
    Diamonds record{3};
    EXPECT_FALSE(SaveFileStore::LoadInto("PlayerData", record));
    EXPECT_EQ(record.mDiamond, 3);
    EXPECT_FALSE(SaveFileStore::LoadInto("SettingData", record));
    // A missing key also returns false but is no error, so nothing is logged for it, unlike for
    // the two records that cannot be read.
    EXPECT_FALSE(SaveFileStore::LoadInto("Missing", record));
    EXPECT_TRUE(log.ContainsError("Record PlayerData"));
    EXPECT_TRUE(log.ContainsError("Record SettingData"));
    EXPECT_FALSE(log.Contains("Record Missing"));

    auto copies = FilesStartingWith(DataDir(), "save.json.bad-");
    // Two records failed, but one copy holds the whole file, so the second failure adds none.
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(ReadFileText(copies[0]), stored);
    // The unreadable members stay in the file until their records are written again.
    SaveFileStore::Save("PlayerData", {{"mDiamond", 0}});
    EXPECT_EQ(SaveFileJson()["SettingData"], nlohmann::json::array({1}));
}

TEST_F(SaveFileStoreTest, TemporaryFilesOfAKilledWriterAreRemovedOnRead) {
    WriteFileText(SavePath(), R"({"PlayerData":{}})");
    // The name follows the pattern of a temporary file and the text is cut short. The next read
    // removes it, while save.json itself is used as usual.
    WriteFileText(DataDir() / "save.json.tmp-99-3", R"({"Play)");
    EXPECT_TRUE(SaveFileStore::KeyExists("PlayerData"));
    EXPECT_TRUE(FilesStartingWith(DataDir(), "save.json.tmp-").empty());
}

TEST_F(SaveFileStoreTest, SavesOfOneFrameAreWrittenOnceAtItsEnd) {
    engine::Engine engine;
    nlohmann::json onDiskDuringFrame;
    engine.AddFrameHook([&] {
        SaveFileStore::Save("PlayerData", {{"mDiamond", 5}});
        SaveFileStore::Save("SettingData", {{"mIsSoundOn", false}});
        EXPECT_EQ(SaveFileStore::Load("PlayerData")["mDiamond"], 5) << "the store answers the change at once";
        // A file that is absent is recorded as null, which the check after Step tells apart from
        // any saved object.
        onDiskDuringFrame = std::filesystem::exists(SavePath()) ? SaveFileJson() : nlohmann::json();
    });
    engine.Step();
    EXPECT_TRUE(onDiskDuringFrame.is_null()) << "nothing written before the end of the frame";
    EXPECT_FALSE(SaveFileStore::HasDeferredWrite());
    EXPECT_EQ(SaveFileJson()["PlayerData"]["mDiamond"], 5);
    EXPECT_EQ(SaveFileJson()["SettingData"]["mIsSoundOn"], false);
}

TEST_F(SaveFileStoreTest, AFrameThatThrowsStillWritesItsSavesAndLaterSavesAreImmediate) {
    {
        engine::Engine engine;
        engine.AddFrameHook([] {
            SaveFileStore::Save("PlayerData", {{"mDiamond", 7}});
            // The throw comes after the save, so the change is already held back when the hook
            // fails, and the end of the frame must still write it.
            throw std::runtime_error("fault in a frame");
        });
        EXPECT_NO_THROW(engine.Step()); // the failing hook is logged and the frame goes on
    }
    EXPECT_EQ(SaveFileJson()["PlayerData"]["mDiamond"], 7);
    SaveFileStore::Save("PlayerData", {{"mDiamond", 8}}); // outside a frame: written at once
    EXPECT_EQ(SaveFileJson()["PlayerData"]["mDiamond"], 8);
}

// A frame's held-back write that fails is logged, the file on disk stays as it was, and the next save writes it.
TEST_F(SaveFileStoreTest, AHeldBackWriteThatFailsIsKeptForTheNextSave) {
    SaveFileStore::Save("PlayerData", {{"mDiamond", 1}});
    const std::string before = ReadFileText(SavePath());
    {
        FailingWriter disk;
        LogCapture log;
        SaveFileStore::DeferWrites(true);
        // Save reports success although nothing has reached the disk, since the write is only held
        // back. Turning deferral off then makes the one attempt, and that is where the failure
        // appears.
        EXPECT_TRUE(SaveFileStore::Save("PlayerData", {{"mDiamond", 2}}));
        SaveFileStore::DeferWrites(false);
        EXPECT_EQ(disk.attempts, 1);
        EXPECT_TRUE(log.ContainsError("cannot be written"));
        EXPECT_EQ(ReadFileText(SavePath()), before);
        // Memory and disk now differ: the store answers 2 while the file still holds 1.
        EXPECT_EQ(SaveFileStore::Load("PlayerData")["mDiamond"], 2);
    }
    // Another key is saved on purpose. The file is written as a whole, so the 2 left from the
    // failed write goes out with it.
    SaveFileStore::Save("SettingData", {{"mIsSoundOn", true}});
    EXPECT_EQ(SaveFileJson()["PlayerData"]["mDiamond"], 2);
}

TEST_F(SaveFileStoreTest, ReadingTheRawFileWritesWhatIsHeldBackFirst) {
    SaveFileStore::DeferWrites(true);
    SaveFileStore::Save("PlayerData", {{"mDiamond", 9}});
    // The save is still held back here, so finding the 9 shows that LoadRaw wrote it first. The
    // fresh directory had no file that could contain it.
    EXPECT_NE(SaveFileStore::LoadRaw().find("9"), std::string::npos);
    // Deferral is a state of the store, not of this test, so it has to be switched off again for
    // the tests that follow.
    SaveFileStore::DeferWrites(false);
    EXPECT_EQ(SaveFileJson()["PlayerData"]["mDiamond"], 9);
}
