// validate-levels on erase levels with damaged data, and the tool in a hostile environment: every problem is a
// clear report and a non-zero exit, never "All levels are sound" and never an abort.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <nlohmann/json.hpp>

#include "support/DataDirFixture.h"
#include "support/Process.h"

namespace {
// Read only, like its namesake in the draw tests; damage goes into the fixture's temporary folder.
const std::filesystem::path kAssets = QB_SOURCE_ASSETS_DIR;
using nlohmann::json;

// An assets folder that shares the shipped assets but plays only erase level 1, with the level table pTable
// (none: no table at all) and the level list pLevels.
class OneLevelAssets {
public:
    // With no table given the file is not written at all, while a JSON null still counts as a
    // table and writes a file holding the text null. The default level list is the array [1].
    OneLevelAssets(const std::optional<json>& pTable, const json& pLevels = {1}) {
        // The Games folder is not linked, since the files written below it would otherwise replace
        // shipped ones.
        for (auto& entry : std::filesystem::directory_iterator(kAssets))
            if (entry.path().filename() != "Games")
                std::filesystem::create_symlink(entry.path(), mRoot.Path() / entry.path().filename());
        std::filesystem::path erase = mRoot.Path() / "Games" / "erase";
        // The recursive copy creates its target folder but not the folders above it, so
        // Games/erase has to exist first.
        std::filesystem::create_directories(erase);
        // A copy: cases change level objects.
        std::filesystem::copy(kAssets / "Games/erase/LevelErase", erase / "LevelErase",
                              std::filesystem::copy_options::recursive);
        auto config = json::parse(ReadFileText(kAssets / "Games/erase/Config/GameConfig.json"));
        config["LevelList"] = pLevels;
        WriteFileText(erase / "Config" / "GameConfig.json", config.dump());
        if (pTable) WriteFileText(erase / "Table" / "TableLevel.json", pTable->dump());
    }
    std::string Path() const { return mRoot.Path().string(); }
    // A file of the erase game's own assets (searched before the shared ones).
    void WriteEraseFile(const std::string& pPath, const std::string& pBytes) const {
        // Call it after construction: it can then replace a file the constructor put there, such
        // as the copied LevelErase_1.json.
        WriteFileText(mRoot.Path() / "Games" / "erase" / pPath, pBytes);
    }

private:
    TempDir mRoot;
};

// Builds an object whose mDataList holds the one row. Spelling out json::array makes the row an
// element of a list, whatever the braces alone would be taken for.
json TableWith(const json& pRow) { return {{"mDataList", json::array({pRow})}}; }

// Cases copy this row and change one field, so that field is the only reason for a failure.
const json kSoundRow = {{"LevelID", 1}, {"TipEN", "Rub the cloud"}, {"TipCN", "擦开云朵"}, {"TipJA", "雲をこすって"}};

// The env program takes leading NAME=value arguments as variables for the child, then runs the
// first argument that is not one. With TMPDIR=/x the command is env TMPDIR=/x, the tool, then its
// options; the test process keeps its own environment. Every entry of pEnvironment therefore needs
// an equals sign, and all of them must come before the tool.
ProcessResult Validate(const OneLevelAssets& pAssets, const std::vector<std::string>& pEnvironment = {}) {
    std::vector<std::string> args = pEnvironment;
    for (const char* arg : {QB_TOOL_BINARY, "validate-levels", "--game", "erase", "--assets"})
        args.push_back(arg);
    // The value of --assets, so it has to follow the loop's last argument.
    args.push_back(pAssets.Path());
    return RunProcess("/usr/bin/env", args);
}
} // namespace

// The control: the same row and folder that the failing cases start from pass when nothing is
// damaged.
TEST(ValidateErase, SoundLevelPasses) {
    OneLevelAssets assets(TableWith(kSoundRow));
    ProcessResult run = Validate(assets);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("All levels are sound"), std::string::npos) << run.output;
}

TEST(ValidateErase, MissingOrUnreadableContentFailsTheRun) {
    json longRiddle = kSoundRow;
    // One byte per letter, so the length in the report is 5000, above the cap of 4096.
    longRiddle["TipEN"] = std::string(5000, 'r');
    json noChinese = kSoundRow;
    noChinese["TipCN"] = "";
    json noJapanese = kSoundRow;
    noJapanese["TipJA"] = "";
    // Here the key is absent instead of empty; both must give the same report.
    json olderRow = kSoundRow;
    olderRow.erase("TipJA");
    // The table stays readable but its only row is for level 2, while the level list plays level
    // 1.
    json otherLevel = kSoundRow;
    otherLevel["LevelID"] = 2;
    // An empty table means no file. damage may be empty too; otherwise it edits the finished
    // folder.
    struct Case {
        const char* what;
        std::optional<json> table;
        std::function<void(const OneLevelAssets&)> damage;
        const char* report;
    };
    // A nullptr damage becomes an empty function, which the loop checks before calling. The
    // unreadable table starts as a JSON null, and its damage step then overwrites the file with a
    // lone brace.
    const Case cases[] = {
        {"no level table", std::nullopt, nullptr, "the level table Table/TableLevel is missing or cannot be read"},
        {"an unreadable level table", json(),
         [](const OneLevelAssets& a) { a.WriteEraseFile("Table/TableLevel.json", "{"); },
         "the level table Table/TableLevel is missing or cannot be read"},
        {"no row for the level", TableWith(otherLevel), nullptr, "no riddle row in Table/TableLevel"},
        {"an empty Chinese riddle", TableWith(noChinese), nullptr, "riddle TipCN is empty"},
        {"an empty Japanese riddle", TableWith(noJapanese), nullptr, "riddle TipJA is empty"},
        {"a row made before the Japanese column", TableWith(olderRow), nullptr, "riddle TipJA is empty"},
        {"a riddle over the text cap", TableWith(longRiddle), nullptr, "riddle TipEN is 5000 bytes, more than 4096"},
        {"an unreadable idle picture", TableWith(kSoundRow),
         [](const OneLevelAssets& a) { a.WriteEraseFile("Image/Level/1/idle.svg", "<svg this is not"); },
         "picture Image/Level/1/idle cannot be read"},
        {"an unreadable level object of its own", TableWith(kSoundRow),
         [](const OneLevelAssets& a) { a.WriteEraseFile("LevelErase/LevelErase_1.json", "{"); },
         "the level object LevelErase/LevelErase_1 cannot be read or has no LevelErasePart"},
        {"a decoy without its picture", TableWith(kSoundRow),
         [](const OneLevelAssets& a) {
             // Level 5's object takes the place of level 1's. The picture it needs is then looked
             // for under level 1's folder, as the expected report shows, and erase2 is not there.
             a.WriteEraseFile("LevelErase/LevelErase_1.json",
                              ReadFileText(kAssets / "Games/erase/LevelErase/LevelErase_5.json"));
         },
         "picture Image/Level/1/erase2 is missing"},
    };
    for (const Case& c : cases) {
        // Adds the case's label to each failed expectation in this pass of the loop.
        SCOPED_TRACE(c.what);
        OneLevelAssets assets(c.table);
        // After the constructor, so that the damage replaces the sound files, and before the tool
        // runs.
        if (c.damage) c.damage(assets);
        ProcessResult run = Validate(assets);
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_NE(run.output.find("erase level   1 (id 1): BROKEN: "), std::string::npos) << run.output;
        EXPECT_NE(run.output.find(c.report), std::string::npos) << run.output;
        // Checked apart from the exit code, since a failing run could still print the reassuring
        // summary.
        EXPECT_EQ(run.output.find("All levels are sound"), std::string::npos) << run.output;
    }
}

// Every entry names level 1, which is sound, so only the length of the list, a hundred times the
// limit, can cause the refusal.
TEST(ValidateErase, AMillionLevelIdsAreRefusedAtOnce) {
    OneLevelAssets assets(TableWith(kSoundRow), std::vector<int>(1000000, 1));
    ProcessResult run = Validate(assets);
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("erase: the level list has 1000000 entries, more than 10000"), std::string::npos)
        << run.output;
}

// The temporary folder is a path under a regular file: creating it fails even for root. The tool says so and exits
// non-zero instead of aborting.
TEST(ValidateErase, AnUnwritableTemporaryFolderIsAClearError) {
    // Sound content, so the temporary folder is the only thing that can fail.
    OneLevelAssets assets(TableWith(kSoundRow));
    TempDir dir;
    WriteFileText(dir.Path() / "file", "x");
    // TMPDIR is set for the tool alone; the fixture and dir were already made in the test's usual
    // temporary folder.
    ProcessResult run = Validate(assets, {"TMPDIR=" + (dir.Path() / "file" / "tmp").string()});
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("quenbrollet-tool: validate-levels failed: "), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("All levels are sound"), std::string::npos) << run.output;
}
