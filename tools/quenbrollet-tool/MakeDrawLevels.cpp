/*
 * Works in two passes over the same levels. The first reads the level table and each level's
 * answer path, builds an object that has no hint yet and writes it to its prefab file. The second
 * opens each written file in the editor scene, turns the answer path into screen points, plays
 * them as a stroke and saves what the editor recorded. The passes share a list of jobs, so a level
 * that fails in the first is not tried in the second. Recording needs the file on disk, hence the
 * order.
 */
#include "quenbrollet-tool/MakeDrawLevels.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/DrawScenes.h"
#include "app/UiBuilder.h"
#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "engine/io/AtomicFile.h"
#include "engine/io/Prefab.h"
#include "engine/render/Screen.h"
#include "engine/ui/Image.h"
#include "engine/ui/LineRenderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/GameConfig.h"
#include "puzzles/DrawComponents.h"
#include "puzzles/DrawGuide.h"
#include "puzzles/LevelDrawPart.h"
#include "puzzles/RiddleText.h"
#include "puzzles/editor/DrawLevelEditor.h"
#include "quenbrollet-tool/AnswerPath.h"
#include "quenbrollet-tool/HeadlessSession.h"

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;
using namespace ui_build;

namespace {
// Side of the square picture in the units of the answer path. PictureToLocal and PictureFrame both
// divide the picture by it, so the pictures, the SVG points and this number have to agree.
constexpr float kPicture = 1080;
constexpr engine::Color kInk{0.169f, 0.176f, 0.259f, 1};
// Levels whose number is below 4 show the hand guide.
constexpr int kGuideLevels = 3;
// The hint line's width in world units (17 canvas units).
constexpr float kTipWidth = 17.0f * 23.0f / 1920.0f;

// One entry of levels.json. ReadLevelTable demands each of these fields, so the defaults do not
// stand in for absent ones.
struct LevelSource {
    int id = 0;
    std::string riddleEN, riddleCN, riddleJA;
    engine::Color drawColor;
};

// A picture-unit point (origin top-left, y down) as an anchored position from the picture's centre.
Vec3 PictureToLocal(Vec2 p) { return {p.x - kPicture / 2, kPicture / 2 - p.y, 0}; }

// The level object without its hint: pictures, empty hit-point container and hint line, guide, riddle.
SceneObject* BuildLevelObject(const LevelSource& pLevel, const std::vector<Vec2>& pAnswer, bool pGuide) {
    std::string pictures = "Image/LevelDraw/" + std::to_string(pLevel.id) + "/";
    SceneObject* root = SceneObject::Create("LevelDraw_" + std::to_string(pLevel.id));
    root->SetLayer(engine::Layers::UI);
    engine::RectTransform::Of(root)->StretchToParent();
    auto* part = root->AddComponent<LevelDrawPart>();
    part->mDrawColor = pLevel.drawColor;

    // Adds a picture child that takes no raycasts, so the pictures do not catch the pointer while
    // the player draws over them.
    auto picture = [&](const char* pName, const std::string& pSprite) {
        SceneObject* object = Fill(root, pName);
        auto* image = object->AddComponent<engine::Image>();
        image->SetSpritePath(pSprite);
        image->SetRaycastTarget(false);
        return object;
    };
    part->mGobIdle = picture("Gob_Idle", pictures + "idle");
    part->mGobWin = picture("Gob_Win", pictures + "win");
    // The solved picture lies over the idle one in the same area, so it starts hidden.
    part->mGobWin->SetActive(false);
    part->mCtnDrawPath = Fill(root, "DrawPath");

    SceneObject* tipObject = Fill(root, "TipLine");
    auto* tip = tipObject->AddComponent<engine::LineRenderer>();
    tip->SetWidth(kTipWidth);
    engine::Color tipColor = pLevel.drawColor;
    // The hint takes the level's own colour, slightly transparent. Only this copy is changed;
    // mDrawColor stays as read.
    tipColor.a = 0.85f;
    tip->SetStartColor(tipColor);
    tip->SetEndColor(tipColor);
    // The line is stored hidden and without points; the second pass of MakeDrawLevels gets them
    // recorded.
    tipObject->SetActive(false);
    part->mLrdTip = tip;

    if (pGuide) {
        SceneObject* guideObject = Fill(root, "Gob_Guide");
        auto* guide = guideObject->AddComponent<DrawGuide>();
        // The hand's fingertip (34,19 of its 200x240 art) on the path.
        engine::Image* hand =
            Picture(guideObject, "Hand", "Image/UI/Hand", {{0, 0}, {160, 192}, {0.5f, 0.5f}, {0.17f, 0.921f}});
        guide->mHand = hand->Owner();
        // The guide is placed from the picture's centre with y up, while the answer counts from
        // the top left with y down: (0, 0) becomes (-540, 540) and (1080, 1080) becomes (540,
        // -540).
        for (Vec2 p : Resample(pAnswer, 20))
            guide->mPath.push_back(PictureToLocal(p));
        // The duration follows the path's length at 450 picture units a second, within limits: 900
        // units take 2 s, anything under 540 takes 1.2 s and anything over 1350 takes 3 s.
        guide->mDuration = std::clamp(PolylineLength(pAnswer) / 450.0f, 1.2f, 3.0f);
        part->mGobGuide = guideObject;
    }

    engine::Image* banner = Picture(root, "Riddle", "Image/UI/RiddleBanner", {{0, 120}, {1000, 220}, {0.5f, 1}});
    engine::Text* label = Label(banner->Owner(), "TxtRiddle", "", 48, kInk, {{0, 7}, {800, 140}});
    auto* riddle = label->Owner()->AddComponent<RiddleText>();
    riddle->mTextEN = pLevel.riddleEN;
    riddle->mTextCN = pLevel.riddleCN;
    riddle->mTextJA = pLevel.riddleJA;
    // The label itself starts with the English text; the three languages are kept in the
    // RiddleText beside it.
    label->SetText(pLevel.riddleEN);
    return root;
}

// All or nothing: an unreadable file, broken JSON or a single entry with an absent or wrongly
// typed field prints a message and yields nullopt, so no level is made from half a table. An empty
// "levels" array is still a valid result.
std::optional<std::vector<LevelSource>> ReadLevelTable(const std::filesystem::path& pFile, std::ostream& pOut) {
    std::ifstream in(pFile);
    if (!in) {
        pOut << "make-draw-levels: cannot read " << pFile.string() << "\n";
        return std::nullopt;
    }
    try {
        nlohmann::json table = nlohmann::json::parse(in);
        std::vector<LevelSource> levels;
        for (const auto& entry : table.at("levels")) {
            LevelSource level;
            level.id = entry.at("id").get<int>();
            level.riddleEN = entry.at("riddleEN").get<std::string>();
            level.riddleCN = entry.at("riddleCN").get<std::string>();
            level.riddleJA = entry.at("riddleJA").get<std::string>();
            level.drawColor = engine::Color::FromHex(entry.at("drawColor").get<std::string>().c_str());
            levels.push_back(level);
        }
        return levels;
    } catch (const std::exception& e) {
        pOut << "make-draw-levels: " << pFile.string() << ": " << e.what() << "\n";
        return std::nullopt;
    }
}

// Goes through the root objects in order and returns the first match, or null when no root has
// one. The result belongs to the loaded scene, so look it up again after each load.
template <class T> T* FindInScene() {
    engine::World& world = engine::Engine::Get().GetWorld();
    for (size_t i = 0; i < world.RootCount(); ++i)
        if (T* found = world.Root(i)->GetComponentInChildren<T>(true)) return found;
    return nullptr;
}

// The picture point in reference coordinates, through the unsolved picture's corners on the screen.
class PictureFrame {
public:
    // Three corners are enough: the top edge gives the x direction and the left edge the y
    // direction. SyncChain comes before the corners are read, so that they reflect the current
    // layout.
    explicit PictureFrame(SceneObject* pPicture) {
        engine::Vec3 corners[4];
        auto* rect = engine::RectTransform::Of(pPicture);
        rect->SyncChain();
        rect->GetWorldCorners(corners);
        mBottomLeft = WorldToReference(corners[0]);
        mTopLeft = WorldToReference(corners[1]);
        mTopRight = WorldToReference(corners[2]);
    }
    // Walks along the top edge by the share of x and down the left edge by the share of y. The
    // point (540, 270) lies half the width from the left and a quarter of the height from the top,
    // whatever the picture's size on screen.
    Vec2 ToReference(Vec2 pPicture) const {
        return mTopLeft + (mTopRight - mTopLeft) * (pPicture.x / kPicture) +
               (mBottomLeft - mTopLeft) * (pPicture.y / kPicture);
    }

private:
    Vec2 mBottomLeft, mTopLeft, mTopRight;
};
} // namespace

// A setup failure returns 1, before any level file is written. After that a bad level is reported
// and counted, and the rest go on.
int MakeDrawLevels(const MakeDrawOptions& pOptions, std::ostream& pOut) {
    std::filesystem::path imageDir = pOptions.assets / "Image" / "LevelDraw";
    std::optional<std::vector<LevelSource>> table = ReadLevelTable(imageDir / "levels.json", pOut);
    if (!table) return 1;
    HeadlessSession session(pOptions.assets, "draw");
    if (!session.IsOpen()) {
        pOut << "make-draw-levels: no headless display\n";
        return 1;
    }
    RegisterDrawComponents();
    RegisterDrawEditorScene(session.GetEngine(), pOptions.assets);
    const GameConfig* config = GameConfig::Instance();
    if (!config || config->LevelList.empty()) {
        pOut << "make-draw-levels: Games/draw/Config/GameConfig.json has no level list\n";
        return 1;
    }

    struct Job {
        LevelSource level;
        int number = 0;
        std::vector<Vec2> answer;
    };
    std::vector<Job> jobs;
    int failed = 0;
    engine::World& world = session.GetEngine().GetWorld();
    for (const LevelSource& level : *table) {
        if (!pOptions.ids.empty() &&
            std::find(pOptions.ids.begin(), pOptions.ids.end(), level.id) == pOptions.ids.end())
            continue;
        // The table knows ids, but the editor and the guide rule need the level's number, which is
        // its place in the game's list.
        auto listed = std::find(config->LevelList.begin(), config->LevelList.end(), level.id);
        std::string error;
        auto answer = LoadAnswerPath(imageDir / std::to_string(level.id) / "win.svg", error);
        if (listed == config->LevelList.end()) error = "not in the draw game's level list";
        // Either a path that did not load or a leftover error text rejects the level. When both
        // checks fail, the message about the level list replaces the path error.
        if (!answer || !error.empty()) {
            pOut << "draw level id " << level.id << ": FAILED  " << error << "\n";
            ++failed;
            continue;
        }
        // Numbers start at 1: in a list {7, 3}, id 3 has index 1 and becomes level 2, which is low
        // enough to get the hand guide.
        Job job{level, static_cast<int>(listed - config->LevelList.begin()) + 1, *answer};
        // The base object, written first so that the editor can load it.
        world.SuspendLifecycle();
        SceneObject* object = BuildLevelObject(level, job.answer, job.number <= kGuideLevels);
        nlohmann::json written = engine::Prefab::Write(*object);
        world.ResumeLifecycle(nullptr);
        // The JSON already holds the whole object, so the temporary one can go before the next
        // level is built.
        world.DestroyImmediate(object);
        std::filesystem::path file =
            pOptions.assets / "Games" / "draw" / "LevelDraw" / ("LevelDraw_" + std::to_string(level.id) + ".json");
        // Throws when the folder cannot be made, which ends the whole command and not just this
        // level.
        std::filesystem::create_directories(file.parent_path());
        engine::AtomicFile::Write(file, written.dump(1) + "\n");
        jobs.push_back(std::move(job));
    }

    for (const Job& job : jobs) {
        // The level number has to be set before the scene loads, since the editor takes the level
        // to open from it.
        DrawLevelEditor::SetCurrentEditLevel(job.number);
        session.GetEngine().Scenes().LoadSceneNow(kDrawEditorScene);
        session.Step(2);
        DrawLevelEditor* editor = FindInScene<DrawLevelEditor>();
        LevelDrawPart* level = editor ? editor->Level() : nullptr;
        if (!level || !level->mGobIdle) {
            pOut << "draw level id " << job.level.id << ": FAILED  the editor cannot load it\n";
            ++failed;
            continue;
        }
        // The answer line drawn as a designer would: one stroke from its first point to its last.
        PictureFrame frame(level->mGobIdle.Get());
        std::vector<Vec2> stroke;
        for (Vec2 p : job.answer)
            stroke.push_back(frame.ToReference(p));
        session.PlayStroke(stroke, 2.0f, 8);
        // The order matters: with no recorded points the save is not called, and the file from the
        // first pass stays as it was.
        if (level->DrawPath().empty() || !editor->OnClickSave()) {
            pOut << "draw level id " << job.level.id << ": FAILED  the stroke was not recorded or saved\n";
            ++failed;
            continue;
        }
        char line[160];
        std::snprintf(line, sizeof line, "draw level id %2d: made   hint length %6.2f  hit points %2zu  %s\n",
                      job.level.id, level->TipLength(), level->DrawPath().size(), job.level.riddleEN.c_str());
        pOut << line;
    }
    return failed;
}
