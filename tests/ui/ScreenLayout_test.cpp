// The game screen, the result and the settings sheet laid out on common phone shapes and languages: no element of
// a panel lies partly outside the screen, and the top bar's title, settings button and diamond counter never
// overlap (texts by the extent they were drawn at, so a text spilling out of its box counts). The erase game's
// picture stays whole and playable on the same shapes.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/Scenes.h"
#include "engine/io/Device.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/PlayerData.h"
#include "foundation/flow/GameManager.h"
#include "puzzles/LevelErasePart.h"
#include "puzzles/PuzzleErasePart.h"
#include "quenbrollet-tool/EraseLevelCheck.h"
#include "ui/GameCanvasFixture.h"
#include "ui/LayoutBoxes.h"
#include "ui/MultipleRoller.h"
#include "ui/PanelGame.h"
#include "ui/PanelSettings.h"
#include "ui/PanelTopBar.h"
#include "ui/ResultPart.h"
#include "ui/widgets/LanguageConfig.h"

using engine::SceneObject;
using namespace layout;

namespace {

// Every shown element under pRoot that lies partly outside the screen (one wholly outside is not shown).
std::vector<std::string> ElementsPartlyOutside(SceneObject& pRoot) {
    std::vector<std::string> problems;
    const Box screen{0, 0, static_cast<float>(engine::Screen::Width()), static_cast<float>(engine::Screen::Height())};
    auto visit = [&](auto& self, SceneObject& pObject) -> void {
        if (!pObject.ActiveInHierarchy()) return;
        if (std::optional<Box> box = ShownBoxOf(pObject); box && Overlap(*box, screen)) {
            bool inside = box->left >= screen.left - kTolerance && box->right <= screen.right + kTolerance &&
                          box->bottom >= screen.bottom - kTolerance && box->top <= screen.top + kTolerance;
            if (!inside)
                problems.push_back(pObject.PathFrom() + " " + Describe(*box) + " is partly outside the screen " +
                                   Describe(screen));
        }
        for (size_t i = 0; i < pObject.ChildCount(); ++i)
            self(self, *pObject.Child(i));
    };
    visit(visit, pRoot);
    return problems;
}

// The top bar's three groups: each of their shown parts must stay clear of the other groups' parts, and the count
// must stay inside its pill.
std::vector<std::string> TopBarProblems(SceneObject& pUiRoot) {
    struct Part {
        std::string group, path;
        Box box;
    };
    const std::vector<std::pair<std::string, std::string>> paths = {{"settings", "PanelGame/BtnSettings"},
                                                                    {"title", "PanelGame/TxtLevel"},
                                                                    {"counter", "PanelTopBar/Counter"},
                                                                    {"counter", "PanelTopBar/Counter/Icon"},
                                                                    {"counter", "PanelTopBar/Counter/Count"}};
    std::vector<std::string> problems;
    std::vector<Part> parts;
    for (const auto& [group, path] : paths) {
        SceneObject* object = pUiRoot.Find(path);
        if (!object) {
            problems.push_back("no " + path);
            continue;
        }
        if (std::optional<Box> box = ShownBoxOf(*object)) parts.push_back({group, path, *box});
    }
    for (size_t i = 0; i < parts.size(); ++i)
        for (size_t j = i + 1; j < parts.size(); ++j)
            if (parts[i].group != parts[j].group && Overlap(parts[i].box, parts[j].box))
                problems.push_back(parts[i].path + " " + Describe(parts[i].box) + " overlaps " + parts[j].path + " " +
                                   Describe(parts[j].box));
    auto find = [&](const std::string& pPath) -> const Part* {
        for (const Part& part : parts)
            if (part.path == pPath) return &part;
        return nullptr;
    };
    const Part* pill = find("PanelTopBar/Counter");
    const Part* count = find("PanelTopBar/Counter/Count");
    if (pill && count &&
        (count->box.left < pill->box.left - kTolerance || count->box.right > pill->box.right + kTolerance))
        problems.push_back("the count " + Describe(count->box) + " spills out of its pill " + Describe(pill->box));
    return problems;
}

std::string Join(const std::vector<std::string>& pLines) {
    std::string text;
    for (const std::string& line : pLines)
        text += "\n  " + line;
    return text;
}

struct LayoutCase {
    int width, height;
    engine::SystemLanguage language;
};

std::string CaseName(const testing::TestParamInfo<LayoutCase>& pInfo) {
    const char* language[] = {"en", "zh", "ja"};
    return std::to_string(pInfo.param.width) + "x" + std::to_string(pInfo.param.height) + "_" +
           language[static_cast<int>(pInfo.param.language)];
}

class ScreenLayoutTest : public testing::WithParamInterface<LayoutCase>, public GameCanvasTest {
protected:
    ScreenLayoutTest() : GameCanvasTest(GetParam().width, GetParam().height, GetParam().language) {}

    PanelGame* OpenGameScreen(const std::string& pTitle, int pDiamond) {
        PlayerData::Instance()->SetDiamond(pDiamond);
        manager->OpenUI<PanelTopBar>();
        auto* game = manager->OpenUI<PanelGame>();
        engine.Step(); // opened: the panel has set its own title
        game->SetLevelText(pTitle);
        game->SetTipText(LanguageConfig::GetText("Level") + " 13?");
        return game;
    }
    void DrawFrame() {
        engine.Step();
        display->RenderFrame();
    }
    void ExpectWhole(const std::string& pWhat) {
        std::vector<std::string> problems = ElementsPartlyOutside(*root);
        EXPECT_TRUE(problems.empty()) << pWhat << ":" << Join(problems);
    }
};

} // namespace

TEST_P(ScreenLayoutTest, GameScreenIsWholeAndItsTopBarClearForEveryTitleAndCount) {
    const std::vector<std::string> titles = {LanguageConfig::GetText("Level") + " 1",
                                             LanguageConfig::GetText("Level") + " 1234",
                                             LanguageConfig::GetText("SpecialLevel")};
    PanelGame* game = OpenGameScreen(titles[0], 0);
    for (const std::string& title : titles)
        for (int diamond : {0, 99999999}) {
            PlayerData::Instance()->SetDiamond(diamond);
            manager->GetUI<PanelTopBar>()->RefreshDiamond();
            game->SetLevelText(title);
            DrawFrame();
            std::string what = "\"" + title + "\" with " + std::to_string(diamond) + " diamonds";
            std::vector<std::string> problems = TopBarProblems(*root);
            EXPECT_TRUE(problems.empty()) << what << ":" << Join(problems);
            ExpectWhole(what);
        }
}

TEST_P(ScreenLayoutTest, ResultIsWhole) {
    PanelGame* game = OpenGameScreen(LanguageConfig::GetText("Level") + " 13", 1234);
    game->ShowWin(true);
    game->mRctNative->Owner()->SetActive(true);
    ResultPart* result = game->mResult.Get();
    result->Owner()->SetActive(true);
    result->Init(50, true, {0, 0, 0}, nullptr);
    RunSeconds(ResultPart::kContinueDelaySeconds + 0.5);
    DrawFrame();
    ExpectWhole("result with the roller");
    std::vector<std::string> problems = TopBarProblems(*root);
    EXPECT_TRUE(problems.empty()) << "top bar over the result:" << Join(problems);
}

TEST_P(ScreenLayoutTest, SettingsSheetIsWhole) {
    OpenGameScreen(LanguageConfig::GetText("Level") + " 13", 1234);
    manager->OpenUI<PanelSettings>();
    RunSeconds(0.5); // the slide-in is over
    DrawFrame();
    ExpectWhole("settings sheet");
}

INSTANTIATE_TEST_SUITE_P(
    PhoneShapes, ScreenLayoutTest, testing::ValuesIn([] {
        std::vector<LayoutCase> cases;
        for (auto [w, h] : {std::pair{1080, 1920}, {1080, 2400}, {1080, 2340}, {720, 1280}, {1280, 720}})
            for (auto language :
                 {engine::SystemLanguage::English, engine::SystemLanguage::Chinese, engine::SystemLanguage::Japanese})
                cases.push_back({w, h, language});
        return cases;
    }()),
    CaseName);

namespace {
// The checks against layouts known to be wrong.
class ScreenLayoutFaultTest : public GameCanvasTest {
protected:
    ScreenLayoutFaultTest() : GameCanvasTest(1080, 2400, engine::SystemLanguage::Japanese) {}

    void OpenGameScreen(const std::string& pTitle) {
        PlayerData::Instance()->SetDiamond(1234);
        manager->OpenUI<PanelTopBar>();
        auto* game = manager->OpenUI<PanelGame>();
        engine.Step(); // opened: the panel has set its own title
        game->SetLevelText(pTitle);
        game->SetTipText("?");
    }
    void DrawFrame() {
        engine.Step();
        display->RenderFrame();
    }
    bool AnyMentions(const std::vector<std::string>& pProblems, const std::string& pA, const std::string& pB) {
        return std::any_of(pProblems.begin(), pProblems.end(), [&](const std::string& p) {
            return p.find(pA) != std::string::npos && p.find(pB) != std::string::npos;
        });
    }
};
} // namespace

// The canvas scaled to the height of a 20:9 screen (as it once was) with the old top bar: the counter's icon
// covers the title's last digit, and the riddle ribbon is cut at both sides.
TEST_F(ScreenLayoutFaultTest, OldScalingAndTopBarAreCaught) {
    canvas->SetMatchMode(engine::Canvas::ScreenMatchMode::MatchWidthOrHeight);
    OpenGameScreen("Level 1");
    auto* title = root->Find("PanelGame/TxtLevel");
    title->GetComponent<engine::Text>()->SetShrinkToFit(false);
    engine::RectTransform::Of(title)->SetSizeDelta({460, 100});
    auto* counter = engine::RectTransform::Of(root->Find("PanelTopBar/Counter"));
    counter->SetAnchoredPosition({-36, -40});
    counter->SetSizeDelta({300, 100});
    auto* icon = engine::RectTransform::Of(root->Find("PanelTopBar/Counter/Icon"));
    icon->SetAnchoredPosition({-124, 0});
    icon->SetSizeDelta({128, 128});
    DrawFrame();

    std::vector<std::string> topBar = TopBarProblems(*root);
    EXPECT_TRUE(AnyMentions(topBar, "TxtLevel", "Counter/Icon")) << Join(topBar);
    std::vector<std::string> outside = ElementsPartlyOutside(*root);
    EXPECT_TRUE(AnyMentions(outside, "RiddleBanner", "partly outside")) << Join(outside);
}

// A Japanese title that does not shrink spills out of its box under the counter; an 8-digit count that does not
// shrink spills out of its pill.
TEST_F(ScreenLayoutFaultTest, TextsSpillingOutOfTheirBoxesAreCaught) {
    OpenGameScreen(LanguageConfig::GetText("SpecialLevel"));
    root->Find("PanelGame/TxtLevel")->GetComponent<engine::Text>()->SetShrinkToFit(false);
    root->Find("PanelTopBar/Counter/Count")->GetComponent<engine::Text>()->SetShrinkToFit(false);
    PlayerData::Instance()->SetDiamond(99999999);
    manager->GetUI<PanelTopBar>()->RefreshDiamond();
    DrawFrame();

    std::vector<std::string> problems = TopBarProblems(*root);
    EXPECT_TRUE(AnyMentions(problems, "TxtLevel", "Counter")) << Join(problems);
    EXPECT_TRUE(AnyMentions(problems, "count", "spills out of its pill")) << Join(problems);
}

namespace {
struct ScreenShape {
    int width, height;
};

// The erase game's real scene on screens of several shapes.
class EraseSceneShapeTest : public DataDirEngineTest, public testing::WithParamInterface<ScreenShape> {
protected:
    EraseSceneShapeTest() {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        engine::Resources::SetRoot(QB_SOURCE_ASSETS_DIR);
        engine::Resources::SetOverlay(std::filesystem::path(QB_SOURCE_ASSETS_DIR) / "Games" / "erase");
        OpenDisplay({true, GetParam().width, GetParam().height});
        RegisterGameScenes(engine, GameKind::Erase);
        GameManager::Instance();
    }
    ~EraseSceneShapeTest() override { engine::Resources::SetOverlay({}); }
};
} // namespace

// The level's picture lies whole on the screen, and a stroke over its cover, found through the taller canvas,
// wins the level.
TEST_P(EraseSceneShapeTest, PictureIsWholeAndItsCoverCanBeRubbedAway) {
    EraseLevelReport report = CheckEraseLevel(engine, 1);
    ASSERT_TRUE(report.problem.empty()) << report.problem;
    ASSERT_FALSE(report.strokes.empty());
    EXPECT_TRUE(report.strokes.back().won);

    auto* puzzle = dynamic_cast<PuzzleErasePart*>(GameManager::Instance()->CurrentGame.Get());
    ASSERT_TRUE(puzzle && puzzle->mLevel && puzzle->mLevel->mSprIdle);
    engine::SpriteRenderer* picture = puzzle->mLevel->mSprIdle.Get();
    engine::SceneObject* owner = picture->Owner();
    engine::Vec2 half = picture->WorldSize() * 0.5f;
    engine::Vec3 scale = owner->LossyScale(), centre = owner->WorldPosition();
    engine::Camera* camera = engine::Camera::Main();
    engine::Vec2 low =
        engine::WorldToScreenPoint(camera, {centre.x - half.x * scale.x, centre.y - half.y * scale.y, 0});
    engine::Vec2 high =
        engine::WorldToScreenPoint(camera, {centre.x + half.x * scale.x, centre.y + half.y * scale.y, 0});
    const float w = static_cast<float>(engine::Screen::Width()), h = static_cast<float>(engine::Screen::Height());
    EXPECT_GE(low.x, -kTolerance);
    EXPECT_LE(high.x, w + kTolerance);
    EXPECT_GE(low.y, -kTolerance);
    EXPECT_LE(high.y, h + kTolerance);
    // On a 9:16 screen and narrower ones the 1080-unit picture spans the screen's width.
    if (w / h <= 1080.0f / 1920.0f + 1e-4f) { EXPECT_NEAR(high.x - low.x, w, 2.0f); }
}

INSTANTIATE_TEST_SUITE_P(PhoneShapes, EraseSceneShapeTest,
                         testing::Values(ScreenShape{1080, 1920}, ScreenShape{1080, 2400}, ScreenShape{1080, 2340},
                                         ScreenShape{400, 1200}, ScreenShape{1280, 720}),
                         [](const auto& pInfo) {
                             return std::to_string(pInfo.param.width) + "x" + std::to_string(pInfo.param.height);
                         });
