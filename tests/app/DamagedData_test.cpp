// The game program booted over damaged, odd or extreme record files: it always reaches the scene "Game", logs the
// problem, keeps the damaged file aside as it was and keeps the records that were sound.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <climits>
#include <functional>

#include <nlohmann/json.hpp>

#include "support/DataDirFixture.h"
#include "support/Process.h"

namespace fs = std::filesystem;

namespace {
// The sound records each case starts beside the damaged file.
const std::string kSoundSave =
    R"({"PlayerData":{"mDiamond":7,"mCurrentLevel":3,"mLoginCount":4},"SettingData":{"mIsSoundOn":false}})";
const std::string kSoundSettings = R"({"ints":{"Kept":5},"strings":{},"Studio":{"note":"keep me"}})";

std::string Nested(int pDepth) { return std::string(pDepth, '[') + std::string(pDepth, ']'); }

// Under /usr/bin/timeout: a read that blocks (a FIFO) or never ends (/dev/zero) fails the run instead of the suite.
ProcessResult Boot(const fs::path& pData) {
    // The store account and the SDK call log live beside the data folder, never in the user's own.
    return RunProcess("/usr/bin/timeout",
                      {"30", QB_GAME_BINARY, "--headless", "--frames", "90", "--data-dir", pData.string(),
                       "--store-file", (pData / "store.json").string(), "--sdk-events",
                       (pData / "sdk-events.jsonl").string()});
}

void ExpectReachedGame(const ProcessResult& pRun) {
    EXPECT_EQ(pRun.exitCode, 0) << pRun.output;
    EXPECT_NE(pRun.output.find("Scene loaded: Game"), std::string::npos) << pRun.output;
}

void ExpectLogged(const ProcessResult& pRun, const std::string& pError) {
    EXPECT_NE(pRun.output.find("[Error] "), std::string::npos) << pRun.output;
    EXPECT_NE(pRun.output.find(pError), std::string::npos) << "missing: " << pError << "\n" << pRun.output;
}

nlohmann::json JsonOf(const fs::path& pFile) { return nlohmann::json::parse(ReadFileText(pFile)); }

// The one entry named "<file>.<tag>-..." beside the file.
fs::path OnlyAside(const fs::path& pData, const std::string& pPrefix) {
    auto aside = FilesStartingWith(pData, pPrefix);
    EXPECT_EQ(aside.size(), 1u) << pPrefix;
    return aside.empty() ? fs::path() : aside[0];
}

struct DamagedFile {
    const char* name;
    const char* file; // "save.json" or "settings.json"
    std::string bytes;
    const char* error;
};
} // namespace

// A whole file that cannot be read is moved aside byte for byte, and the other file's records are untouched.
TEST(DamagedData, UnreadableFilesAreMovedAsideAndTheOtherFileSurvives) {
    const std::vector<DamagedFile> cases = {
        {"number out of range in a record", "save.json", R"({"PlayerData":{"mDiamond":1e999}})",
         "cannot be parsed ([json.exception.out_of_range.406] number overflow"},
        {"number out of range in another member", "save.json", R"({"PlayerData":{},"Other":[1e999]})",
         "number overflow"},
        {"the whole save file 1e999", "save.json", "1e999", "number overflow"},
        {"save file nested 5000 deep", "save.json", R"({"PlayerData":{},"Deep":)" + Nested(5000) + "}",
         "cannot be parsed (nested deeper than 256 levels)"},
        {"number out of range in settings", "settings.json", R"({"ints":{"Kept":1e999}})", "Settings file"},
        {"the whole settings file 1e999", "settings.json", "1e999", "number overflow"},
        {"settings nested 5000 deep", "settings.json", R"({"ints":{},"Deep":)" + Nested(5000) + "}",
         "cannot be read (nested deeper than 256 levels)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir data;
        WriteFileText(data.Path() / "save.json", kSoundSave);
        WriteFileText(data.Path() / "settings.json", kSoundSettings);
        WriteFileText(data.Path() / c.file, c.bytes);

        ProcessResult run = Boot(data.Path());
        ExpectReachedGame(run);
        ExpectLogged(run, c.error);
        EXPECT_EQ(ReadFileText(OnlyAside(data.Path(), std::string(c.file) + ".corrupt-")), c.bytes);
        if (std::string(c.file) == "save.json") {
            auto settings = JsonOf(data.Path() / "settings.json");
            EXPECT_EQ(settings["ints"]["Kept"], 5);
            EXPECT_EQ(settings["Studio"]["note"], "keep me");
            EXPECT_EQ(JsonOf(data.Path() / "save.json")["PlayerData"]["mDiamond"], 0);
        } else {
            auto save = JsonOf(data.Path() / "save.json");
            EXPECT_EQ(save["PlayerData"]["mDiamond"], 7);
            EXPECT_EQ(save["SettingData"]["mIsSoundOn"], false);
        }
    }
}

// A larger file than 16 MB (a huge member kept in the save) is moved aside whole and play starts fresh.
TEST(DamagedData, OversizedSaveFileIsMovedAsideWhole) {
    TempDir data;
    const std::string bytes = R"({"PlayerData":{"mDiamond":7},"Huge":")" + std::string(17u << 20, 'x') + "\"}";
    WriteFileText(data.Path() / "save.json", bytes);
    ProcessResult run = Boot(data.Path());
    ExpectReachedGame(run);
    ExpectLogged(run, "is larger than 16777216 bytes");
    EXPECT_TRUE(ReadFileText(OnlyAside(data.Path(), "save.json.corrupt-")) == bytes);
    auto save = JsonOf(data.Path() / "save.json");
    EXPECT_FALSE(save.contains("Huge"));
    EXPECT_EQ(save["PlayerData"]["mDiamond"], 0);
}

// Something other than a regular file where a record file belongs is never opened for reading (a FIFO would block,
// /dev/zero never ends): it is moved aside as it is and the game starts with fresh records.
TEST(DamagedData, FilesThatAreNotRegularAreMovedAsideUnopened) {
    struct Odd {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* error;
        std::function<bool(const fs::path&)> keptAs;
    };
    const std::vector<Odd> cases = {
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }, "is a folder, not a regular file",
         [](const fs::path& p) { return fs::is_directory(p); }},
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "is a FIFO, not a regular file",
         [](const fs::path& p) { return fs::is_fifo(fs::symlink_status(p)); }},
        {"a link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
         "is a device, not a regular file",
         [](const fs::path& p) { return fs::is_symlink(p) && fs::read_symlink(p) == "/dev/zero"; }},
        {"a symbolic-link loop", [](const fs::path& p) { fs::create_symlink(p.filename(), p); },
         "Too many levels of symbolic links", [](const fs::path& p) { return fs::is_symlink(fs::symlink_status(p)); }},
    };
    for (const char* file : {"save.json", "settings.json"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(file) + " as " + c.name);
            TempDir data;
            WriteFileText(data.Path() / "save.json", kSoundSave);
            WriteFileText(data.Path() / "settings.json", kSoundSettings);
            fs::remove(data.Path() / file);
            c.make(data.Path() / file);

            ProcessResult run = Boot(data.Path());
            ExpectReachedGame(run);
            ExpectLogged(run, c.error);
            EXPECT_TRUE(c.keptAs(OnlyAside(data.Path(), std::string(file) + ".corrupt-")));
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(data.Path() / file)));
            if (std::string(file) == "settings.json")
                EXPECT_EQ(JsonOf(data.Path() / "save.json")["PlayerData"]["mDiamond"], 7);
            else
                EXPECT_EQ(JsonOf(data.Path() / "settings.json")["ints"]["Kept"], 5);
        }
    }
}

// A value that does not fit its field makes that one record unreadable: the file is copied aside as it was, the
// record starts from its defaults, and the other records keep their values.
TEST(DamagedData, ValuesThatDoNotFitTheirFieldResetOnlyTheirRecord) {
    struct BadValue {
        const char* field;
        const char* value;
        const char* error;
    };
    const std::vector<BadValue> cases = {
        {"mDiamond", "2147483648", "is out of range"},
        {"mDiamond", "-2147483649", "is out of range"},
        {"mDiamond", "9223372036854775808", "is out of range"},
        {"mDiamond", "18446744073709551615", "is out of range"},
        {"mDiamond", "1.5", "must be a whole number"},
        {"mDiamond", "true", "must be a whole number"},
        {"mDiamond", "\"7\"", "must be a whole number"},
        {"mCurrentLevel", "2147483648", "is out of range"},
        {"mCurrentLevel", "18446744073709551616", "must be a whole number"},
        {"mCurrentLevel", "1e308", "must be a whole number"},
        {"mLoginCount", "2147483648", "is out of range"},
        {"mIsNoAds", "1", "must be true or false"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.value);
        TempDir data;
        const std::string bytes = std::string(R"({"PlayerData":{"mCurrentLevel":3,"mDiamond":5,")") + c.field +
                                  "\":" + c.value + R"(},"SettingData":{"mIsSoundOn":false},"Studio":{"x":1}})";
        WriteFileText(data.Path() / "save.json", bytes);
        ProcessResult run = Boot(data.Path());
        ExpectReachedGame(run);
        ExpectLogged(run, std::string("Record PlayerData in ") + (data.Path() / "save.json").string() +
                              " cannot be read (" + c.field + " " + c.error + "); it starts from its defaults");
        EXPECT_EQ(ReadFileText(OnlyAside(data.Path(), "save.json.bad-")), bytes);
        auto save = JsonOf(data.Path() / "save.json");
        EXPECT_EQ(save["PlayerData"]["mDiamond"], 0);
        EXPECT_EQ(save["PlayerData"]["mCurrentLevel"], 1);
        EXPECT_EQ(save["SettingData"]["mIsSoundOn"], false);
        EXPECT_EQ(save["Studio"]["x"], 1);
    }
}

// Extreme values that fit: the login count stops at the limit, a level far out of range maps into the level list.
TEST(DamagedData, ExtremeLevelAndLoginCountPlayOn) {
    for (int level : {INT_MIN, INT_MAX, 0, -1}) {
        SCOPED_TRACE(level);
        TempDir data;
        WriteFileText(data.Path() / "save.json",
                      R"({"PlayerData":{"mLoginCount":2147483647,"mCurrentLevel":)" + std::to_string(level) + "}}");
        ProcessResult run = Boot(data.Path());
        ExpectReachedGame(run);
        std::string start = R"({"args":[")" + std::to_string(level) + R"("],)";
        std::string events = ReadFileText(data.Path() / "sdk-events.jsonl");
        EXPECT_NE(events.find(start), std::string::npos) << events;
        EXPECT_NE(events.find(R"("name":"LevelStart")"), std::string::npos) << events;
        auto player = JsonOf(data.Path() / "save.json")["PlayerData"];
        EXPECT_EQ(player["mLoginCount"], INT_MAX);
        EXPECT_EQ(player["mCurrentLevel"], level);
        EXPECT_TRUE(FilesStartingWith(data.Path(), "save.json.").empty());
    }
}

// Members the settings store does not know are written back at its next write.
TEST(DamagedData, UnknownSettingsMembersAreKept) {
    TempDir data;
    WriteFileText(data.Path() / "settings.json", kSoundSettings);
    ProcessResult run = Boot(data.Path());
    ExpectReachedGame(run);
    auto settings = JsonOf(data.Path() / "settings.json");
    EXPECT_EQ(settings["Studio"]["note"], "keep me");
    EXPECT_EQ(settings["ints"]["Kept"], 5);
    EXPECT_TRUE(settings["ints"].contains("FirstDefault_PlayerData"));
}

namespace {
// An assets folder sharing the shipped assets, with files of its own over them.
class OverlaidAssets {
public:
    OverlaidAssets() {
        const fs::path shipped = QB_SOURCE_ASSETS_DIR;
        for (auto& entry : fs::directory_iterator(shipped))
            if (entry.path().filename() != "Games")
                fs::create_symlink(entry.path(), mRoot.Path() / entry.path().filename());
        for (const char* game : {"erase", "draw"})
            for (auto& entry : fs::directory_iterator(shipped / "Games" / game)) {
                fs::create_directories(mRoot.Path() / "Games" / game);
                fs::create_symlink(entry.path(), mRoot.Path() / "Games" / game / entry.path().filename());
            }
    }
    // Replaces one file of the tree (a linked folder on its way becomes a real one with links to its entries).
    void Write(const fs::path& pRelative, const std::string& pBytes) {
        fs::path at = mRoot.Path();
        for (const auto& part : pRelative.parent_path()) {
            at /= part;
            if (fs::is_symlink(at)) {
                fs::path target = fs::read_symlink(at);
                fs::remove(at);
                fs::create_directory(at);
                for (auto& entry : fs::directory_iterator(target))
                    fs::create_symlink(entry.path(), at / entry.path().filename());
            }
        }
        fs::remove(mRoot.Path() / pRelative);
        WriteFileText(mRoot.Path() / pRelative, pBytes);
    }
    std::string Path() const { return mRoot.Path().string(); }

private:
    TempDir mRoot;
};
} // namespace

// Damaged level assets: a riddle of a megabyte is cut with an error, a level object nested thousands deep is refused
// naming its file; the game reaches its scene either way.
TEST(DamagedData, HugeRiddlesAndDeepLevelObjectsStillReachTheGame) {
    struct Case {
        const char* name;
        const char* game;
        const char* file;
        std::string bytes;
        const char* error;
    };
    const std::string riddle(1u << 20, 'r');
    std::string deep;
    for (int i = 0; i < 4000; ++i)
        deep += R"({"name":"N","children":[)";
    deep += "{}";
    for (int i = 0; i < 4000; ++i)
        deep += "]}";
    const std::vector<Case> cases = {
        {"a riddle of a megabyte", "erase", "Games/erase/Table/TableLevel.json",
         R"({"mDataList":[{"LevelID":1,"TipEN":")" + riddle + R"(","TipCN":")" + riddle + R"("}]})",
         "bytes, longer than 4096; it is cut"},
        {"a draw level 4000 objects deep", "draw", "Games/draw/LevelDraw/LevelDraw_1.json", deep,
         "LevelDraw/LevelDraw_1 is not valid JSON: nested deeper than 256 levels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OverlaidAssets assets;
        assets.Write(c.file, c.bytes);
        TempDir data;
        ProcessResult run = RunProcess("/usr/bin/timeout",
                                       {"30", QB_GAME_BINARY, "--headless", "--frames", "90", "--lang", "en", "--game",
                                        c.game, "--assets", assets.Path(), "--data-dir", data.Path().string()});
        ExpectReachedGame(run);
        ExpectLogged(run, c.error);
    }
}
