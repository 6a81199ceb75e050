// validate-levels on draw levels broken on purpose: each break is reported and fails the run; sound levels pass.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <nlohmann/json.hpp>

#include "support/DataDirFixture.h"
#include "support/Process.h"

namespace {
// This folder is only read: the fixture below links or copies from it, so a level broken by a test
// never reaches the shipped assets.
const std::filesystem::path kAssets = QB_SOURCE_ASSETS_DIR;
using nlohmann::json;

// Looks at direct children only and returns null when none has the name. The pointer leads into
// the parent's own array, so edits through it change the level, and it goes stale once that array
// is resized or replaced.
json* Child(json& pNode, const std::string& pName) {
    for (auto& child : pNode["children"])
        if (child["name"] == pName) return &child;
    return nullptr;
}

// The object of that name anywhere below pNode.
json* Find(json& pNode, const std::string& pName) {
    // The node itself is tested before its children, so the search runs depth first and the first
    // match in document order wins.
    if (pNode.value("name", "") == pName) return &pNode;
    if (pNode.contains("children"))
        for (auto& child : pNode["children"])
            if (json* found = Find(child, pName)) return found;
    return nullptr;
}

// Returns the first component of that type, or null. The cases dereference the result directly, so
// shipped level 2 must keep the object names and component types they ask for.
json* Component(json& pNode, const std::string& pType) {
    for (auto& component : pNode["components"])
        if (component["type"] == pType) return &component;
    return nullptr;
}

// An assets folder that shares the shipped assets but plays only draw levels 1 and 2, level 2 as pBreak leaves it.
class TwoLevelAssets {
public:
    explicit TwoLevelAssets(const std::function<void(json&)>& pBreak) {
        // Games is left out of the links because the constructor and WriteDrawFile write below it;
        // through a link those writes would land in the shipped assets.
        for (auto& entry : std::filesystem::directory_iterator(kAssets))
            if (entry.path().filename() != "Games")
                std::filesystem::create_symlink(entry.path(), mRoot.Path() / entry.path().filename());
        std::filesystem::path draw = mRoot.Path() / "Games" / "draw";
        auto config = json::parse(ReadFileText(kAssets / "Games/draw/Config/GameConfig.json"));
        // Must match the two level objects put into the folder below.
        config["LevelList"] = {1, 2};
        WriteFileText(draw / "Config" / "GameConfig.json", config.dump());
        WriteFileText(draw / "LevelDraw" / "LevelDraw_1.json",
                      ReadFileText(kAssets / "Games/draw/LevelDraw/LevelDraw_1.json"));
        auto level = json::parse(ReadFileText(kAssets / "Games/draw/LevelDraw/LevelDraw_2.json"));
        // Runs on the parsed level before it is written, and takes it by reference, so a case may
        // edit fields or replace the whole object.
        pBreak(level);
        WriteFileText(draw / "LevelDraw" / "LevelDraw_2.json", level.dump());
    }
    std::string Path() const { return mRoot.Path().string(); }
    // A file of the draw game's own assets (searched before the shared ones).
    void WriteDrawFile(const std::string& pPath, const std::string& pBytes) const {
        WriteFileText(mRoot.Path() / "Games" / "draw" / pPath, pBytes);
    }

private:
    TempDir mRoot;
};

// Runs the built tool as a process of its own, so the tests judge its exit code and printed text.
ProcessResult Validate(const TwoLevelAssets& pAssets) {
    return RunProcess(QB_TOOL_BINARY, {"validate-levels", "--game", "draw", "--assets", pAssets.Path()});
}
} // namespace

// The control for the cases below: level 2 is still parsed and dumped again here, so a pass shows
// that neither this round trip nor the assembled folder causes the reported breaks.
TEST(ValidateDraw, SoundLevelsPass) {
    TwoLevelAssets assets([](json&) {});
    ProcessResult run = Validate(assets);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("draw level  2 (id  2): ok"), std::string::npos) << run.output;
}

TEST(ValidateDraw, EachBreakIsReported) {
    // what labels a failed expectation, breakIt edits level 2, and report is text the tool's
    // output must contain.
    struct Case {
        const char* what;
        std::function<void(json&)> breakIt;
        const char* report;
    };
    // A case changes one thing in an otherwise sound level, so the report can be tied to it. In
    // the first, get_ref reaches the vector behind the JSON array, because json has no resize of
    // its own; the first four points stay, one short of the five needed.
    const Case cases[] = {
        {"four hit points", [](json& l) { Child(l, "DrawPath")->at("children").get_ref<json::array_t&>().resize(4); },
         "4 hit points, at least 5 needed"},
        {"no hit points", [](json& l) { (*Child(l, "DrawPath"))["children"] = json::array(); },
         "the recorded hint path does not win"},
        {"hint length far from the path's",
         [](json& l) { (*Component(l, "LevelDrawPart"))["fields"]["mTipLength"] = 40.0; },
         "the recorded hint path does not win"},
        {"hit points off the recorded path",
         [](json& l) {
             // Twice their radius below the hint path: a stroke that far beside the path takes them.
             for (auto& point : (*Child(l, "DrawPath"))["children"]) {
                 // A reference, so the subtraction below changes the level itself: a point at y 30
                 // moves to y -70 and keeps its x.
                 auto& pos = (*Component(point, "RectTransform"))["fields"]["anchoredPosition"];
                 pos[1] = pos[1].get<float>() - 100;
             }
         },
         "the hint path moved"},
        {"a hint point far off the screen",
         [](json& l) {
             (*Component(*Child(l, "TipLine"), "LineRenderer"))["fields"]["positions"][1] = {-1e6, -1e6, 0};
         },
         "the hint path leaves the screen"},
        {"a level object 4000 deep",
         [](json& l) {
             // Each pass makes the level so far the only child of a new object, so after 4000
             // passes the original sits below 4000 objects named N. Moving instead of copying
             // keeps a pass cheap however deep the level already is, and the level must be moved
             // into the parent before l is overwritten.
             for (int i = 0; i < 4000; ++i) {
                 json parent = {{"name", "N"}, {"children", json::array()}};
                 parent["children"].push_back(std::move(l));
                 l = std::move(parent);
             }
         },
         "the level object LevelDraw/LevelDraw_2 is missing or cannot be read"},
        {"an empty riddle", [](json& l) { (*Component(*Find(l, "TxtRiddle"), "Text"))["fields"]["text"] = ""; },
         "riddle TxtRiddle is empty"},
        {"a riddle over the text cap",
         [](json& l) { (*Component(*Find(l, "TxtRiddle"), "Text"))["fields"]["text"] = std::string(5000, 'r'); },
         "riddle TxtRiddle is 5000 bytes, more than 4096"},
        {"no riddle", [](json& l) { (*Find(l, "TxtRiddle"))["name"] = "Caption"; }, "no riddle text"},
        {"no Japanese riddle",
         [](json& l) { (*Component(*Find(l, "TxtRiddle"), "RiddleText"))["fields"].erase("mTextJA"); },
         "riddle RiddleText mTextJA is empty"},
        {"an empty Chinese riddle",
         [](json& l) { (*Component(*Find(l, "TxtRiddle"), "RiddleText"))["fields"]["mTextCN"] = ""; },
         "riddle RiddleText mTextCN is empty"},
        {"a missing picture",
         [](json& l) { (*Component(*Child(l, "Gob_Idle"), "Image"))["fields"]["sprite"] = "Image/LevelDraw/2/none"; },
         "picture Image/LevelDraw/2/none is missing"},
        {"an unreadable picture",
         [](json& l) { (*Component(*Child(l, "Gob_Idle"), "Image"))["fields"]["sprite"] = "Image/Broken/idle"; },
         "picture Image/Broken/idle cannot be read"},
    };
    // A new folder for each case, so no break carries over to the next one.
    for (const Case& c : cases) {
        TwoLevelAssets assets(c.breakIt);
        // Written for every case, though only the last one points a sprite at it.
        assets.WriteDrawFile("Image/Broken/idle.png", "not a picture");
        ProcessResult run = Validate(assets);
        EXPECT_EQ(run.exitCode, 1) << c.what << "\n" << run.output;
        // Level 1 is untouched, so it must still be reported as ok: the break has to be pinned on
        // level 2 alone.
        EXPECT_NE(run.output.find("draw level  1 (id  1): ok"), std::string::npos) << c.what << "\n" << run.output;
        EXPECT_NE(run.output.find("draw level  2 (id  2): BROKEN"), std::string::npos) << c.what << "\n" << run.output;
        EXPECT_NE(run.output.find(c.report), std::string::npos) << c.what << "\n" << run.output;
    }
}
