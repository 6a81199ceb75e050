// Record bases: first launch, default hooks per installation and per build, versions, damaged saves.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include <functional>

#include "engine/core/BuildInfo.h"
#include "engine/io/SaveFileStore.h"
#include "engine/io/SettingsStore.h"
#include "foundation/MMOStorageBase.h"
#include "foundation/PlayerData.h"
#include "foundation/SettingData.h"
#include "support/DataDirFixture.h"
#include "support/FailingWriter.h"

using engine::SaveFileStore;
using engine::SettingsStore;

namespace {
// A record that counts its default hooks; the first-default hook changes a field.
class HookRecord : public StorageBase<HookRecord> {
public:
    // This name is the record's key in the save file and part of its default flags in the
    // settings.
    static constexpr std::string_view kTypeName = "HookRecord";
    // Static, because each restart drops the instance and the counts have to span restarts.
    inline static int sFirstDefaults = 0;
    inline static int sBuildDefaults = 0;
    // Tells how a record came about: 100 means that the first-default hook ran, 0 that it was
    // created without the hook.
    int mValue = 0;

    void InitFirstDefault() override {
        ++sFirstDefaults;
        mValue = 100;
    }
    void InitBuildDefault() override { ++sBuildDefaults; }
    NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(HookRecord, mValue)
};
} // namespace

namespace MMO {
// Has a namespace in its type name, while its key in the save file is the simple name. The version
// is stored next to mCoins although the macro does not list it; the base adds it.
class VersionedRecord : public MMOStorageBase<VersionedRecord> {
public:
    static constexpr std::string_view kTypeName = "MMO.VersionedRecord";
    int mCoins = 0;
    NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(VersionedRecord, mCoins)
};
} // namespace MMO

// Records are static singletons, so the test's own ones are dropped both before and after each
// test. Otherwise an instance filled from one data directory would be seen by the next test.
class RecordsTest : public DataDirTest {
protected:
    RecordsTest() {
        ForgetTestRecords();
        HookRecord::sFirstDefaults = HookRecord::sBuildDefaults = 0;
    }
    ~RecordsTest() override { ForgetTestRecords(); }
    static void ForgetTestRecords() {
        HookRecord::ResetInstance();
        MMO::VersionedRecord::ResetInstance();
    }
    // A restart of the program on the same data: records and file contents are read again.
    static void Restart() {
        ForgetTestRecords();
        PlayerData::ResetInstance();
        SettingData::ResetInstance();
        // Dropping the records alone would not imitate a restart: the stores hold their contents
        // in memory, and after a failed write that memory is ahead of the file. Reloading leaves
        // the disk as the sole source.
        SaveFileStore::Reload();
        SettingsStore::Reload();
    }
};

TEST_F(RecordsTest, FirstLaunchGivesDefaultsAndSetsBothFlags) {
    const PlayerData& player = *PlayerData::Instance();
    EXPECT_EQ(player.CurrentLevel(), 1);
    EXPECT_EQ(player.Diamond(), 0);
    EXPECT_FALSE(player.IsMMOUser());
    EXPECT_FALSE(player.IsSpecialLevel());
    EXPECT_FALSE(player.IsNoAds());
    EXPECT_EQ(player.LoginCount(), 0);
    const SettingData& settings = *SettingData::Instance();
    EXPECT_TRUE(settings.IsMusicOn() && settings.IsSoundOn() && settings.IsVibrateOn());

    // Compared as a whole, so an unexpected extra field or record fails as well. Reading the two
    // instances was enough to write the file; no setter has run.
    const nlohmann::json expected = {
        {"PlayerData",
         {{"mIsMMOUser", false},
          {"mDiamond", 0},
          {"mCurrentLevel", 1},
          {"mIsSpecialLevel", false},
          {"mIsNoAds", false},
          {"mLoginCount", 0}}},
        {"SettingData", {{"mIsMusicOn", true}, {"mIsSoundOn", true}, {"mIsVibrateOn", true}}}};
    EXPECT_EQ(SaveFileJson(), expected);

    const std::string build = engine::BuildIdentifier();
    // With an empty identifier the build flag would have the same name for all builds and could
    // not tell an update.
    ASSERT_FALSE(build.empty());
    for (std::string name : {"PlayerData", "SettingData"}) {
        EXPECT_EQ(SettingsStore::GetInt("FirstDefault_" + name), 1) << name;
        EXPECT_EQ(SettingsStore::GetInt("BuildDefault_" + name + build), 1) << name;
    }
}

TEST_F(RecordsTest, FirstDefaultRunsOncePerInstallationAndBuildDefaultOncePerBuild) {
    // The first access creates the record and runs the hooks, and the value set by the hook is
    // saved without an explicit Save.
    EXPECT_EQ(HookRecord::Instance()->mValue, 100);
    EXPECT_EQ(SaveFileJson()["HookRecord"]["mValue"], 100);
    EXPECT_EQ(HookRecord::sFirstDefaults, 1);
    EXPECT_EQ(HookRecord::sBuildDefaults, 1);

    // The build is unchanged and both flags are set, so loading again runs neither hook.
    Restart();
    HookRecord::Instance();
    EXPECT_EQ(HookRecord::sFirstDefaults, 1);
    EXPECT_EQ(HookRecord::sBuildDefaults, 1);

    // An update to a new build: the build hook runs once more, on a stored record.
    RecordBuild::Override("0.2.0-next");
    Restart();
    HookRecord::Instance();
    // The second restart on the new build must not count again, which is why the total below is 2
    // and not 3.
    Restart();
    HookRecord::Instance();
    EXPECT_EQ(HookRecord::sBuildDefaults, 2);
    EXPECT_EQ(SettingsStore::GetInt("BuildDefault_HookRecord0.2.0-next"), 1);

    // The save file lost while the settings survive: a fresh record, the first hook does not run again.
    std::filesystem::remove(SavePath());
    Restart();
    // The flag lives in the settings, which are still there, so the hook is skipped and the field
    // keeps its initial 0 instead of 100.
    EXPECT_EQ(HookRecord::Instance()->mValue, 0);
    EXPECT_EQ(HookRecord::sFirstDefaults, 1);

    // A new installation runs both again.
    UseFreshDataDir();
    // The instance from the old directory is still cached and would hide the new one.
    ForgetTestRecords();
    EXPECT_EQ(HookRecord::Instance()->mValue, 100);
    EXPECT_EQ(HookRecord::sFirstDefaults, 2);
    // One run each for the original build, the updated build and the new installation.
    EXPECT_EQ(HookRecord::sBuildDefaults, 3);
}

TEST_F(RecordsTest, RecordsSurviveARestartAndMissingFieldsTakeDefaults) {
    PlayerData::Instance()->SetDiamond(250);
    PlayerData::Instance()->SetCurrentLevel(12);
    SettingData::Instance()->SetIsSoundOn(false);
    Restart();
    EXPECT_EQ(PlayerData::Instance()->Diamond(), 250);
    EXPECT_EQ(PlayerData::Instance()->CurrentLevel(), 12);
    EXPECT_FALSE(SettingData::Instance()->IsSoundOn());
    EXPECT_TRUE(SettingData::Instance()->IsMusicOn());

    // The file lacks most fields and has one that no record knows. Neither counts as damage: the
    // gaps take their defaults and the stranger is ignored.
    WriteFileText(SavePath(), R"({"PlayerData":{"mDiamond":5,"mUnknown":"ignored"}})");
    Restart();
    EXPECT_EQ(PlayerData::Instance()->Diamond(), 5);
    EXPECT_EQ(PlayerData::Instance()->CurrentLevel(), 1);
    // The load itself writes the filled-in default back; no setter was called after the restart.
    EXPECT_EQ(SaveFileJson()["PlayerData"]["mCurrentLevel"], 1);
    EXPECT_TRUE(FilesStartingWith(DataDir(), "save.json.bad-").empty());
}

TEST_F(RecordsTest, UnreadableRecordStartsFreshWhileTheOthersSurvive) {
    // The level is valid here while the diamonds are text. A record is accepted or refused as a
    // whole, so the level falls back to 1 rather than staying at 7.
    const std::string stored = R"({"PlayerData":{"mDiamond":"lots","mCurrentLevel":7},)"
                               R"("SettingData":{"mIsSoundOn":false}})";
    WriteFileText(SavePath(), stored);
    LogCapture log;
    EXPECT_EQ(PlayerData::Instance()->Diamond(), 0);
    EXPECT_EQ(PlayerData::Instance()->CurrentLevel(), 1);
    EXPECT_FALSE(SettingData::Instance()->IsSoundOn());
    EXPECT_TRUE(log.ContainsError("Record PlayerData"));

    // The copy holds the complete old file, not just the refused record, and a single one is made
    // although two records were loaded.
    auto copies = FilesStartingWith(DataDir(), "save.json.bad-");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(ReadFileText(copies[0]), stored);
    EXPECT_EQ(SaveFileJson()["PlayerData"]["mDiamond"], 0);
    EXPECT_EQ(SaveFileJson()["SettingData"]["mIsSoundOn"], false);
}

TEST_F(RecordsTest, UnparseableSaveFileIsKeptAsideAndTheGameStartsFresh) {
    // The closing braces are missing, so the file is not valid JSON and nothing can be taken from
    // it, not even the fields that look intact.
    const std::string stored = R"({"PlayerData":{"mDiamond":900,"mCurrentLevel":4)";
    WriteFileText(SavePath(), stored);
    LogCapture log;
    EXPECT_EQ(PlayerData::Instance()->Diamond(), 0);
    EXPECT_TRUE(SettingData::Instance()->IsSoundOn());
    EXPECT_TRUE(log.ContainsError("cannot be parsed"));

    // The whole file is set aside under another prefix than the copy made for one unreadable
    // record.
    auto aside = FilesStartingWith(DataDir(), "save.json.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadFileText(aside[0]), stored);
    EXPECT_TRUE(SaveFileJson().contains("PlayerData"));
}

TEST_F(RecordsTest, DataVersionRisesByOnePerSaveAndPerLoad) {
    EXPECT_EQ(MMO::VersionedRecord::Key(), "VersionedRecord");
    // Creating the record already raises the version from 0 to 1. The two saves below make it 3,
    // and the load after the restart makes it 4.
    EXPECT_EQ(MMO::VersionedRecord::Instance()->DataVersion(), 1);
    MMO::VersionedRecord::Instance()->mCoins = 3;
    MMO::VersionedRecord::Save();
    MMO::VersionedRecord::Save();
    EXPECT_EQ(MMO::VersionedRecord::Instance()->DataVersion(), 3);
    const nlohmann::json expected = {{"mCoins", 3}, {"mDataVersion", 3}};
    EXPECT_EQ(SaveFileJson()["VersionedRecord"], expected);

    Restart();
    EXPECT_EQ(MMO::VersionedRecord::Instance()->DataVersion(), 4);
    EXPECT_EQ(MMO::VersionedRecord::Instance()->mCoins, 3);
    // The raised version is on disk straight after the load, so a further restart would go on from
    // 4.
    EXPECT_EQ(SaveFileJson()["VersionedRecord"]["mDataVersion"], 4);

    // Versions past 32 bits stay exact.
    WriteFileText(SavePath(), R"({"VersionedRecord":{"mCoins":1,"mDataVersion":5000000000}})");
    Restart();
    // The load adds one to the stored 5000000000, a value that does not fit in 32 bits.
    EXPECT_EQ(MMO::VersionedRecord::Instance()->DataVersion(), 5000000001);

    // The version stops at the 64-bit limit instead of wrapping.
    WriteFileText(SavePath(), R"({"VersionedRecord":{"mCoins":1,"mDataVersion":9223372036854775807}})");
    Restart();
    EXPECT_EQ(MMO::VersionedRecord::Instance()->DataVersion(), std::numeric_limits<std::int64_t>::max());

    // An unreadable version makes the record unreadable: a fresh record.
    for (const char* version : {"\"x\"", "1.5", "true", "9223372036854775808"}) {
        SCOPED_TRACE(version);
        WriteFileText(SavePath(), std::string(R"({"VersionedRecord":{"mCoins":9,"mDataVersion":)") + version + "}}");
        Restart();
        // The capture can start after the restart because a record is loaded at its first
        // Instance() call, which comes next.
        LogCapture log;
        // The coins are valid in the file, yet they are given up together with the version.
        EXPECT_EQ(MMO::VersionedRecord::Instance()->mCoins, 0);
        EXPECT_EQ(MMO::VersionedRecord::Instance()->DataVersion(), 1);
        EXPECT_TRUE(log.ContainsError("Record VersionedRecord"));
    }
}

TEST_F(RecordsTest, LoadReplacesTheInstanceAndOldHoldersStayValid) {
    PlayerData* before = PlayerData::Instance();
    before->SetDiamond(5);
    // Changes the stored data behind the record's back, so that Load has something different to
    // read.
    ASSERT_TRUE(SaveFileStore::SaveRaw(R"({"PlayerData":{"mDiamond":9}})"));
    PlayerData::Load();
    PlayerData* after = PlayerData::Instance();
    EXPECT_NE(after, before);
    EXPECT_EQ(after->Diamond(), 9);
    // The old object is still readable after the load and keeps its own value; code that holds
    // such a pointer sees neither the new data nor a dangling object.
    EXPECT_EQ(before->Diamond(), 5);
}

// A full disk or a read-only folder: the error is logged, the change is kept in memory, the file on disk keeps its
// old bytes, and the next save (with a working disk) writes the pending change too.
TEST_F(RecordsTest, FailedWriteKeepsTheChangeInMemoryAndTheOldFileUntilTheNextSave) {
    struct Case {
        const char* name;
        // Chooses the file whose bytes are compared: the record and the direct save go to the save
        // file, the third case to the settings.
        bool inSettingsFile;
        std::function<void(int)> write;
        std::function<int()> read;
        // Another change of the same store, later.
        std::function<void()> saveSomethingElse;
    };
    const Case cases[] = {
        {"save file", false, [](int v) { EXPECT_FALSE(SaveFileStore::Save("Coins", v)); },
         [] { return SaveFileStore::Load("Coins").get<int>(); }, [] { EXPECT_TRUE(SaveFileStore::Save("Other", 1)); }},
        {"settings", true, [](int v) { SettingsStore::SetInt("Coins", v); },
         [] { return SettingsStore::GetInt("Coins"); }, [] { SettingsStore::SetInt("Other", 1); }},
        {"record", false, [](int v) { PlayerData::Instance()->SetDiamond(v); },
         [] { return PlayerData::Instance()->Diamond(); }, [] { PlayerData::Instance()->SetCurrentLevel(3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts in an empty directory, so no value written by the previous case can
        // satisfy it.
        UseFreshDataDir();
        const std::filesystem::path file = c.inSettingsFile ? SettingsStore::FilePath() : SaveFileStore::FilePath();
        // The first value reaches the disk.
        SaveFileStore::Save("Coins", 1);
        SettingsStore::SetInt("Coins", 1);
        PlayerData::Instance()->SetDiamond(1);
        // Read after all three writes, because the record shares the save file with the direct
        // entry; an earlier copy would lack the diamonds.
        const std::string before = ReadFileText(file);
        {
            FailingWriter failing;
            LogCapture log;
            c.write(2);
            // Proves that the write was attempted and refused, not merely postponed.
            EXPECT_GE(failing.attempts, 1);
            EXPECT_TRUE(log.ContainsError(file.string() + " cannot be written"));
            EXPECT_EQ(c.read(), 2) << "kept in memory";
            EXPECT_EQ(ReadFileText(file), before) << "the old file stays";
        }
        // Saves an unrelated value in the same store. The change from 1 to 2 has to travel along
        // with it, since nobody writes it again.
        c.saveSomethingElse();
        // Forgets what is in memory, so the 2 read next can come from the file alone.
        Restart();
        EXPECT_EQ(c.read(), 2) << "written at the next save";
    }
}
