// Erase levels with their own level objects and decoys, in process on a headless screen: which object a level
// plays, every part dressed, a stroke over a decoy failing and the level playing on, and the level check catching
// decoys the winning stroke reaches.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include <nlohmann/json.hpp>

#include "app/Scenes.h"
#include "engine/io/Resources.h"
#include "engine/render/Display.h"
#include "engine/ui/ObjectPoint.h"
#include "foundation/PlayerData.h"
#include "foundation/flow/GameManager.h"
#include "puzzles/PuzzleErasePart.h"
#include "quenbrollet-tool/EraseLevelCheck.h"
#include "support/DataDirFixture.h"
#include "ui/PanelGame.h"

namespace {
const std::filesystem::path kAssets = QB_SOURCE_ASSETS_DIR;
using nlohmann::json;

// The shipped assets with a copy of the erase game's own folder as the overlay, to be changed by the test.
class EraseLevelObjectsTest : public DataDirEngineTest {
protected:
    EraseLevelObjectsTest() {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        std::filesystem::copy(kAssets / "Games" / "erase", mOverlay.Path(), std::filesystem::copy_options::recursive);
        engine::Resources::SetRoot(kAssets);
        engine::Resources::SetOverlay(mOverlay.Path());
        display = &OpenDisplay();
        RegisterGameScenes(engine, GameKind::Erase);
        GameManager::Instance();
    }
    ~EraseLevelObjectsTest() override { engine::Resources::UnloadAll(); }

    void WriteOverlay(const std::string& pPath, const std::string& pText) const {
        std::filesystem::create_directories((mOverlay.Path() / pPath).parent_path());
        WriteFileText(mOverlay.Path() / pPath, pText);
    }
    static std::string Shipped(const std::string& pPath) { return ReadFileText(kAssets / pPath); }
    static std::string ShippedLevelObject(int pLevelID) {
        return Shipped("Games/erase/LevelErase/LevelErase_" + std::to_string(pLevelID) + ".json");
    }

    PuzzleErasePart* StartLevel(int pLevel) {
        PlayerData::Instance()->SetCurrentLevel(pLevel);
        engine.Scenes().LoadSceneNow("Game");
        engine.RunFrames(3);
        return dynamic_cast<PuzzleErasePart*>(GameManager::Instance()->CurrentGame.Get());
    }

    engine::Display* display = nullptr;

private:
    TempDir mOverlay;
};

std::vector<engine::Vec2> Sweep(ErasablePicture& pPart) {
    const float step = engine::MaskEraser::kBaseBrushDiameter * 0.4f;
    return PixelsToReference(*pPart.Card(), PartSweep(pPart.Card()->Mask(), step, step));
}
} // namespace

TEST_F(EraseLevelObjectsTest, ALevelPlaysItsOwnObjectAndFallsBackToTheSharedOne) {
    // Level ids 1-3 and 14 play at level numbers 1-3 and 14 (the shipped level list is in order).
    WriteOverlay("LevelErase/LevelErase_2.json", "{");
    WriteOverlay("LevelErase/LevelErase_3.json", R"({"name": "NotALevel", "children": []})");
    struct Case {
        int level;
        const char* built; // the name of the level object's root
        const char* error; // logged, or "" for none
    };
    const Case cases[] = {
        {1, "LevelErase_1", ""},
        {2, "LevelErase_General", "Erase level object cannot be built: LevelErase/LevelErase_2; playing"},
        {3, "LevelErase_General", "Erase level object cannot be built: LevelErase/LevelErase_3; playing"},
        {14, "LevelErase_General", ""},
    };
    EXPECT_EQ(PuzzleErasePart::LevelObjectPath(1), "LevelErase/LevelErase_1");
    EXPECT_EQ(PuzzleErasePart::LevelObjectPath(14), PuzzleErasePart::kLevelPath);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        LogCapture log;
        PuzzleErasePart* puzzle = StartLevel(c.level);
        ASSERT_TRUE(puzzle && puzzle->mLevel);
        EXPECT_EQ(puzzle->mLevel->Owner()->Name(), c.built);
        if (*c.error) { EXPECT_TRUE(log.ContainsError(c.error)); }
        ASSERT_FALSE(puzzle->mLevel->ErasableParts().empty());
        EXPECT_TRUE(puzzle->mLevel->ErasableParts().front()->Card()->Initialised()) << "the level still plays";
        // Only one level object is left in the scene.
        EXPECT_EQ(engine::FindObjectByPath("NotALevel"), nullptr);
    }
}

TEST_F(EraseLevelObjectsTest, TheFirstLevelsCarryTheirHandGuide) {
    for (int level : {1, 2, 3}) {
        SCOPED_TRACE(level);
        PuzzleErasePart* puzzle = StartLevel(level);
        ASSERT_TRUE(puzzle && puzzle->mLevel);
        engine::SceneObject* guide = puzzle->mLevel->Owner()->Find("Gob_Guide");
        ASSERT_NE(guide, nullptr);
        EXPECT_TRUE(guide->ActiveInHierarchy());
    }
}

TEST_F(EraseLevelObjectsTest, EveryPartIsDressedWithItsOwnPicture) {
    PuzzleErasePart* puzzle = StartLevel(4); // a cover and two decoys, each picture of its own size
    ASSERT_TRUE(puzzle && puzzle->mLevel);
    const auto& parts = puzzle->mLevel->ErasableParts();
    ASSERT_EQ(parts.size(), 3u);
    for (size_t i = 0; i < parts.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(parts[i]->IsCorrectPart(), i == 0);
        ASSERT_TRUE(parts[i]->Card()->Initialised());
        // The mask is made from the part's own picture, one pixel per unit of its size.
        const std::string svg = Shipped("Image/Level/4/erase" + std::to_string(i + 1) + ".svg");
        std::smatch size;
        ASSERT_TRUE(std::regex_search(svg, size, std::regex(R"re(width="(\d+)" height="(\d+)")re")));
        EXPECT_EQ(parts[i]->Card()->Mask().Width(), std::stoi(size[1]));
        EXPECT_EQ(parts[i]->Card()->Mask().Height(), std::stoi(size[2]));
        EXPECT_GT(CoverBounds(parts[i]->Card()->Mask()).w, 0);
    }
}

TEST_F(EraseLevelObjectsTest, APartWithoutItsPictureIsLoggedAndTheOthersAreDressed) {
    // Level 5 ships one decoy picture (erase2); this object asks for two.
    WriteOverlay("LevelErase/LevelErase_5.json", ShippedLevelObject(4));
    LogCapture log;
    PuzzleErasePart* puzzle = StartLevel(5);
    ASSERT_TRUE(puzzle && puzzle->mLevel);
    const auto& parts = puzzle->mLevel->ErasableParts();
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_TRUE(log.ContainsError("Erase level 5: part Decoy2 has no picture Image/Level/5/erase3"));
    EXPECT_TRUE(parts[0]->Card()->Initialised());
    EXPECT_TRUE(parts[1]->Card()->Initialised());
    EXPECT_FALSE(parts[2]->Card()->Initialised());
}

TEST_F(EraseLevelObjectsTest, RubbingADecoyFailsTheStrokeAndTheLevelPlaysOn) {
    PuzzleErasePart* puzzle = StartLevel(4);
    ASSERT_TRUE(puzzle && puzzle->mLevel);
    const auto& parts = puzzle->mLevel->ErasableParts();
    ASSERT_EQ(parts.size(), 3u);
    for (size_t decoy = 1; decoy < parts.size(); ++decoy) {
        SCOPED_TRACE(decoy);
        std::vector<engine::Vec2> path = Sweep(*parts[0]);
        std::vector<engine::Vec2> decoyPath = Sweep(*parts[decoy]);
        path.insert(path.end(), decoyPath.begin(), decoyPath.end());
        std::vector<float> peaks;
        EXPECT_FALSE(PlayPartStroke(engine, *puzzle, path, false, peaks));
        ASSERT_EQ(peaks.size(), parts.size());
        EXPECT_GE(peaks[0], 0.9f) << "the cover itself was rubbed away";
        EXPECT_GT(peaks[decoy], 0.1f);
        // The failed verdict: the whole picture back, the level unsolved, no win shown.
        for (auto& part : parts) {
            EXPECT_FLOAT_EQ(part->CurrentProgress(), 0.0f);
            EXPECT_TRUE(part->Owner()->ActiveInHierarchy());
        }
        EXPECT_FALSE(puzzle->mIsWin);
        EXPECT_FALSE(puzzle->mUIGame->mGobWin && puzzle->mUIGame->mGobWin->ActiveSelf());
    }
    engine.RunFrames(100);
    EXPECT_EQ(SaveFileJson()["PlayerData"]["mCurrentLevel"], 4) << "a failed level does not advance";
    // The same level is then won by the cover alone.
    std::vector<float> peaks;
    EXPECT_TRUE(PlayPartStroke(engine, *puzzle, Sweep(*parts[0]), false, peaks));
    engine.RunFrames(100);
    EXPECT_EQ(SaveFileJson()["PlayerData"]["mCurrentLevel"], 5);
}

TEST_F(EraseLevelObjectsTest, TheLevelCheckProvesTheDecoysOfAShippedLevel) {
    EraseLevelReport report = CheckEraseLevel(engine, 4);
    ASSERT_TRUE(report.problem.empty()) << report.problem;
    EXPECT_EQ(report.decoys, 2);
    std::vector<std::string> names;
    for (const auto& stroke : report.strokes)
        names.push_back(stroke.stroke);
    EXPECT_EQ(names, (std::vector<std::string>{"beside", "half", "picture", "cover+decoy1", "cover+decoy2", "cover",
                                               "cover-lift"}));
    EXPECT_LE(report.strokes[5].decoyProgress, 0.1f);
    EXPECT_GT(report.strokes[3].decoyProgress, 0.1f);
}

TEST_F(EraseLevelObjectsTest, TheLevelCheckCatchesDecoysItCannotProve) {
    struct Case {
        const char* what;
        int level; // a level of its own per case: pictures stay cached
        bool overlapping;
        const char* problem;
    };
    const Case cases[] = {
        {"a decoy the winning stroke reaches", 14, true, "the winning stroke erases a decoy by "},
        {"a decoy without an opaque area", 13, false, "decoy 1 (Decoy1) has no picture with an opaque area"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string level = std::to_string(c.level);
        // An object with a cover and one decoy, both on the whole frame.
        json object = json::parse(ShippedLevelObject(5));
        for (auto& part : object["children"][0]["children"][1]["children"])
            part.erase("transform");
        WriteOverlay("LevelErase/LevelErase_" + level + ".json", object.dump());
        const std::string cover = Shipped("Image/Level/" + level + "/erase1.svg");
        const size_t open = cover.find('>') + 1;
        // The overlapping decoy is the cover moved down by a third of its height.
        const std::string decoy = c.overlapping ? cover.substr(0, open) + "<g transform=\"translate(0 90)\">" +
                                                      cover.substr(open, cover.rfind("</svg>") - open) + "</g></svg>"
                                                : cover.substr(0, open) + "</svg>";
        WriteOverlay("Image/Level/" + level + "/erase2.svg", decoy);
        EraseLevelReport report = CheckEraseLevel(engine, c.level);
        EXPECT_NE(report.problem.find(c.problem), std::string::npos) << report.problem;
    }
}
