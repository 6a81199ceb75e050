// Data tables: loading by path, reload after unload, bad rows skipped, clamping indexer, copies,
// id lookup, spreadsheet row parsing; the shared constants.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/core/Layers.h"
#include "engine/io/Resources.h"
#include "foundation/Const.h"
#include "foundation/GameConfig.h"
#include "foundation/MMOTableBase.h"
#include "foundation/TableLevel.h"
#include "support/EngineFixture.h"
#include "support/TempAssets.h"

namespace {

// Checks how data tables and the game config are read from JSON assets, how rows are looked up,
// copied and written back, how spreadsheet cells turn into numbers, and which paths the shared
// constants build. A typical test writes an asset through TempAssets, asks the type for its
// Instance, then inspects the rows or the captured error log. Loaded assets stay cached in
// engine::Resources, so the fixture unloads them before each test, and a test that rewrites a
// loaded asset must unload again to see the change.
const char* kLevels = R"({"mDataList":[
    {"LevelID":3,"TipEN":"Find the hidden key","TipCN":"找到藏起来的钥匙"},
    {"LevelID":7,"TipEN":"Wake the cat","TipCN":"叫醒猫"},
    {"LevelID":12,"TipEN":"Open the box","TipCN":"打开盒子"}]})";

// A row can be filled in two ways: ParseData takes spreadsheet cells by position, VisitFields
// serves JSON by field name. Items has no column in ParseData, so it is filled through JSON alone.
struct RewardRow : MMO::MMODataBase {
    int ID = 0;
    float Weight = 0;
    std::vector<int> Items;
    void ParseData(const DataRow& pRow) override {
        ID = DataCell::ToInt(DataCell::Text(pRow, 0));
        Weight = DataCell::ToFloat(DataCell::Text(pRow, 1));
    }
    // The quoted names are the JSON keys, so they must match the asset text. A field left out here
    // would be lost when a table is written and read back.
    template <class V> void VisitFields(V& v) {
        v("ID", ID);
        v("Weight", Weight);
        v("Items", Items);
    }
};

} // namespace

namespace MMO {
class MMOTableProbe : public MMOTableBase<MMOTableProbe, RewardRow, int> {
public:
    // ResourcePath uses the part after the namespace: "MMO.MMOTableProbe" gives
    // "MMOTable/MMOTableProbe".
    static constexpr std::string_view kTypeName = "MMO.MMOTableProbe";
    // Linear search in which the first row with the id wins; an unknown id gives nullptr. The
    // result points into mDataList, so it must not be kept once the rows change or the table is
    // unloaded.
    const RewardRow* GetData(int pID) const override {
        for (auto& row : mDataList)
            if (row.ID == pID) return &row;
        return nullptr;
    }
};
} // namespace MMO

class TableTest : public ::testing::Test {
protected:
    // The assets member is built before this body runs, so the temporary folder is in place by the
    // time the cache is emptied.
    TableTest() { engine::Resources::UnloadAll(); }
    TempAssets assets;
};

TEST_F(TableTest, LevelTableLoadsOnceAndLooksUpIdsByExactDecimalText) {
    EXPECT_EQ(TableLevel::ResourcePath(), "Table/TableLevel");
    assets.Write("Table/TableLevel.json", kLevels);
    TableLevel* table = TableLevel::Instance();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(TableLevel::Instance(), table);
    ASSERT_EQ(table->Count(), 3);
    EXPECT_EQ(table->Item(0).TipCN, "找到藏起来的钥匙");

    // As numbers, "07", "7 " and "+7" would all mean 7. Expecting no row for them proves that the
    // id is matched as exact text.
    struct Case {
        const char* id;
        const char* tip; // nullptr: no row
    } cases[] = {{"7", "Wake the cat"}, {"12", "Open the box"}, {"07", nullptr}, {"7 ", nullptr},
                 {"+7", nullptr},       {"", nullptr},          {"99", nullptr}};
    for (const Case& c : cases) {
        const DataLevel* row = table->GetData(c.id);
        // Both a missing row and a null tip become "(none)", so one comparison covers hits and
        // misses and a null row is not dereferenced.
        EXPECT_EQ(row ? row->TipEN : "(none)", c.tip ? c.tip : "(none)") << "id \"" << c.id << "\"";
    }
}

TEST_F(TableTest, IndexerClampsAndGetAllIsACopy) {
    assets.Write("Table/TableLevel.json", kLevels);
    TableLevel& table = *TableLevel::Instance();
    EXPECT_EQ(table.Item(-5).LevelID, 3);
    // Count() + 3 is index 6 in a table of three; it is clamped to index 2, the row with id 12.
    // Likewise -5 above becomes index 0, id 3.
    EXPECT_EQ(table[table.Count() + 3].LevelID, 12);
    EXPECT_EQ(table.Item(1).LevelID, 7);

    std::vector<DataLevel> all = table.GetAll();
    // Changes and shortens the copy; the table must still hold three rows and id 3 in front.
    all[0].LevelID = 99;
    all.pop_back();
    EXPECT_EQ(table.Count(), 3);
    EXPECT_EQ(table.Item(0).LevelID, 3);
    EXPECT_EQ(table.GetAll().size(), 3u);
}

// Clamping needs at least one row to land on, so an empty table has to throw. An empty list is
// still a valid table: Instance returns one with a count of 0, unlike an asset that lacks the
// list.
TEST_F(TableTest, EmptyTableIndexerThrowsNamingTheTable) {
    assets.Write("Table/TableLevel.json", R"({"mDataList":[]})");
    TableLevel& table = *TableLevel::Instance();
    EXPECT_EQ(table.Count(), 0);
    try {
        (void)table.Item(0);
        FAIL() << "expected std::out_of_range";
    } catch (const std::out_of_range& e) {
        EXPECT_NE(std::string(e.what()).find("TableLevel is empty"), std::string::npos) << e.what();
    }
}

TEST_F(TableTest, MissingTableYieldsNoneUntilItAppearsAndUnloadForcesAReload) {
    LogCapture log;
    // A failed load is not remembered: once the asset is written below, the next Instance call
    // finds it without any UnloadAll.
    EXPECT_EQ(TableLevel::Instance(), nullptr);
    EXPECT_TRUE(log.ContainsError("Table/TableLevel"));
    assets.Write("Table/TableLevel.json", kLevels);
    TableLevel* first = TableLevel::Instance();
    ASSERT_NE(first, nullptr);

    assets.Write("Table/TableLevel.json", R"({"mDataList":[{"LevelID":5,"TipEN":"a","TipCN":"b"}]})");
    EXPECT_EQ(TableLevel::Instance()->Count(), 3) << "cached until the resources are unloaded";
    engine::Resources::UnloadAll();
    ASSERT_NE(TableLevel::Instance(), nullptr);
    EXPECT_EQ(TableLevel::Instance()->Count(), 1);
    EXPECT_EQ(TableLevel::Instance()->Item(0).LevelID, 5);
}

// Row numbers in the messages count from 0 in the asset, so "row 1" is the one whose LevelID is
// the text "2". Rows 1 to 6 fail, and rows 0 and 7 close up to become items 0 and 1. An unknown
// key such as Extra does not cost a row its place.
TEST_F(TableTest, BadRowsAreSkippedWithTheirTableRowAndFieldAndTheRestKept) {
    LogCapture log;
    assets.Write("Table/TableLevel.json", R"({"mDataList":[
        {"LevelID":1,"TipEN":"one","TipCN":"一"},
        {"LevelID":"2","TipEN":"two","TipCN":"二"},
        {"LevelID":3,"TipEN":"three"},
        {"LevelID":4.5,"TipEN":"four","TipCN":"四"},
        "five",
        {"LevelID":6,"TipEN":6,"TipCN":"六"},
        {"LevelID":99999999999,"TipEN":"seven","TipCN":"七"},
        {"LevelID":8,"TipEN":"eight","TipCN":"八","Extra":true}]})");
    TableLevel* table = TableLevel::Instance();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->Count(), 2);
    EXPECT_EQ(table->Item(0).LevelID, 1);
    EXPECT_EQ(table->Item(1).LevelID, 8);
    for (const char* line :
         {"Table TableLevel: row 1 skipped: field LevelID", "Table TableLevel: row 2 skipped: field TipCN is missing",
          "Table TableLevel: row 3 skipped: field LevelID", "Table TableLevel: row 4 skipped: not an object",
          "Table TableLevel: row 5 skipped: field TipEN",
          "Table TableLevel: row 6 skipped: field LevelID is out of range"})
        EXPECT_TRUE(log.ContainsError(line)) << line;
}

// TipJA may be absent and then reads as empty text, but when present it must be a text: the number
// 3 drops the third row, which the log calls row 2.
TEST_F(TableTest, JapaneseRiddleIsReadWhenPresentAndOlderRowsWithoutItStillLoad) {
    LogCapture log;
    assets.Write("Table/TableLevel.json", R"({"mDataList":[
        {"LevelID":1,"TipEN":"one","TipCN":"一","TipJA":"いち"},
        {"LevelID":2,"TipEN":"two","TipCN":"二"},
        {"LevelID":3,"TipEN":"three","TipCN":"三","TipJA":3}]})");
    TableLevel* table = TableLevel::Instance();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->Count(), 2);
    EXPECT_EQ(table->Item(0).TipJA, "いち");
    EXPECT_EQ(table->Item(1).LevelID, 2);
    EXPECT_EQ(table->Item(1).TipJA, "");
    EXPECT_TRUE(log.ContainsError("Table TableLevel: row 2 skipped: field TipJA must be a text"));
    EXPECT_FALSE(log.ContainsError("row 1 skipped")) << "a row without the column is no error";

    // Written back, every row carries the column and reads the same.
    nlohmann::json written = *table;
    EXPECT_EQ(written["mDataList"][1]["TipJA"], "");
    TableLevel copy;
    from_json(written, copy);
    ASSERT_EQ(copy.Count(), 2);
    EXPECT_EQ(copy.Item(0).TipJA, "いち");
}

TEST_F(TableTest, TableWithoutRowListIsNone) {
    LogCapture log;
    assets.Write("Table/TableLevel.json", R"({"rows":[]})");
    EXPECT_EQ(TableLevel::Instance(), nullptr);
    EXPECT_TRUE(log.ContainsError("mDataList"));
}

// A table drops a bad row and keeps the others, whereas the config is a single object: one field
// that does not fit makes Instance return nullptr for the whole asset. Missing fields keep their
// defaults and unknown ones are ignored.
TEST_F(TableTest, GameConfigKeepsDefaultsForMissingFieldsAndRefusesValuesThatDoNotFit) {
    assets.Write("Config/GameConfig.json", R"({"LevelList": [2, 1], "EraserSize": 1, "Unknown": "kept out"})");
    GameConfig* config = GameConfig::Instance();
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->LevelList, (std::vector<int>{2, 1}));
    EXPECT_FLOAT_EQ(config->EraserSize, 1);
    EXPECT_EQ(config->TotalLevel, 0);
    EXPECT_FALSE(config->IsDebug);

    // A level number far outside int was once cast as it stood (undefined behaviour); now the asset is refused.
    struct Case {
        const char* json;
        const char* field;
    } cases[] = {{R"({"LevelList": [1, 1333333333333333333333333333333333333333333333333333333333333333333]})",
                  "field LevelList"},
                 {R"({"LevelList": [1, 2.5]})", "field LevelList must be a whole number"},
                 {R"({"TotalLevel": 3000000000})", "field TotalLevel is out of range"},
                 {R"({"IsDebug": 1})", "field IsDebug must be true or false"},
                 {R"({"EraserSize": "big"})", "field EraserSize must be a number"},
                 {R"([1, 2])", "is an object"}};
    for (const Case& c : cases) {
        // The valid config loaded above is still cached; without this the first case would get it
        // back and its own JSON would never be read.
        engine::Resources::UnloadAll();
        LogCapture log;
        assets.Write("Config/GameConfig.json", c.json);
        EXPECT_EQ(GameConfig::Instance(), nullptr) << c.json;
        EXPECT_TRUE(log.ContainsError(c.field)) << c.json;
    }
}

TEST_F(TableTest, RewardTableUsesItsFolderSimpleNameAndTypedIds) {
    EXPECT_EQ(MMO::MMOTableProbe::ResourcePath(), "MMOTable/MMOTableProbe");
    assets.Write("MMOTable/MMOTableProbe.json",
                 R"({"mDataList":[{"ID":4,"Weight":0.5,"Items":[1,2]},{"ID":9,"Weight":2,"Items":[]}]})");
    auto* table = MMO::MMOTableProbe::Instance();
    ASSERT_NE(table, nullptr);
    ASSERT_NE(table->GetData(4), nullptr);
    EXPECT_EQ(table->GetData(4)->Items, (std::vector<int>{1, 2}));
    EXPECT_FLOAT_EQ(table->GetData(9)->Weight, 2);
    EXPECT_EQ(table->GetData(5), nullptr);

    // The JSON form written back reads the same (the spreadsheet import saves tables this way).
    nlohmann::json written = *table;
    MMO::MMOTableProbe copy;
    // Reads the written form into a separate object, so the checks below depend on the JSON and
    // not on the loaded asset.
    from_json(written, copy);
    ASSERT_EQ(copy.Count(), 2);
    EXPECT_EQ(copy.Item(0).Items, (std::vector<int>{1, 2}));
}

// Outer spaces and one leading sign are accepted, and everything after that must be digits. "7x"
// and "1.5" therefore give 0, not 7 or 1. The largest int, 2147483647, is still read, while a
// larger number gives 0 instead of being clamped.
TEST(DataLevelTest, ParseDataReadsTheFourColumnsAndBadNumbersGiveZero) {
    struct Case {
        const char* cell;
        int id;
    } cases[] = {{"7", 7},  {" 12 ", 12}, {"+3", 3}, {"-4", -4}, {"1.5", 0},         {"x", 0},
                 {"7x", 0}, {"", 0},      {"+", 0},  {"+-1", 0}, {"99999999999", 0}, {"2147483647", 2147483647}};
    for (const Case& c : cases) {
        DataLevel row;
        // Preset to a value no case expects, so a 0 afterwards shows that ParseData wrote it and
        // did not just leave the field alone.
        row.LevelID = 55;
        row.ParseData({c.cell, "Find the key", "找钥匙", "かぎをさがして"});
        EXPECT_EQ(row.LevelID, c.id) << "cell \"" << c.cell << "\"";
        EXPECT_EQ(row.TipEN, "Find the key");
        EXPECT_EQ(row.TipCN, "找钥匙");
        EXPECT_EQ(row.TipJA, "かぎをさがして");
    }
    DataLevel shortRow;
    // One cell for four columns: the missing ones read as empty text, so short spreadsheet rows
    // are accepted.
    shortRow.ParseData({"8"});
    EXPECT_EQ(shortRow.LevelID, 8);
    EXPECT_EQ(shortRow.TipEN, "");
    EXPECT_EQ(shortRow.TipCN, "");
    EXPECT_EQ(shortRow.TipJA, "");
}

TEST(DataCellTest, FloatCellsParseOrGiveZero) {
    EXPECT_FLOAT_EQ(DataCell::ToFloat(" 0.25 "), 0.25f);
    EXPECT_FLOAT_EQ(DataCell::ToFloat("-3"), -3);
    EXPECT_FLOAT_EQ(DataCell::ToFloat("abc"), 0);
    // Too large for a float; the result is 0, the same as for text that is no number, and not
    // infinity.
    EXPECT_FLOAT_EQ(DataCell::ToFloat("1e999"), 0);
}

TEST(ConstTest, PathsAndLayer) {
    EXPECT_EQ(Const::Path::GetLevelPic(12, "idle"), "Image/Level/12/idle");
    EXPECT_EQ(Const::Path::GetDrawLevel(3), "LevelDraw/LevelDraw_3");
    EXPECT_EQ(Const::Path::GetEraseLevel(5), "LevelErase/LevelErase_5");
    EXPECT_EQ(Const::Path::GetSpecialIconPath(2), "Image/SpecialIcons/Special2");
    EXPECT_EQ(Const::Layer::CorrectPoint(), engine::Layers::CorrectPoint);
    // Compares the characters; EXPECT_EQ on two C strings would compare their addresses.
    EXPECT_STREQ(Const::AdsEvent::DrawLine, "draw_line");
    EXPECT_STREQ(Const::AdsValue::GameWin, "game_success");
}
