// Every panel of the game canvas rendered headless at 1080x1920 with fixed texts and values, compared pixel for
// pixel with its reference picture in tests/fixtures/views/<Panel>.png.
//
// QB_UPDATE_REFERENCES=1 writes the pictures of this run as the new references (and passes); review them before
// committing.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/DrawScenes.h"
#include "engine/io/Device.h"
#include "engine/ui/RectTransform.h"
#include "foundation/PlayerData.h"
#include "puzzles/DrawTestSupport.h"
#include "puzzles/editor/DrawLevelEditor.h"
#include "ui/GameCanvasFixture.h"
#include "ui/MultipleRoller.h"
#include "ui/PanelBuyNoAds.h"
#include "ui/PanelGame.h"
#include "ui/PanelLoading.h"
#include "ui/PanelSettings.h"
#include "ui/PanelSpecialLevel.h"
#include "ui/PanelTips.h"
#include "ui/PanelTopBar.h"
#include "ui/ResultPart.h"

namespace {

const std::filesystem::path kReferenceDir =
    std::filesystem::path(QB_SOURCE_ASSETS_DIR) / ".." / "tests" / "fixtures" / "views";

bool UpdatingReferences() {
    const char* value = std::getenv("QB_UPDATE_REFERENCES");
    return value && std::string(value) == "1";
}

// Pixels of a surface as ARGB8888 (a converted copy; free it).
SDL_Surface* AsArgb(SDL_Surface* pSurface) { return SDL_ConvertSurfaceFormat(pSurface, SDL_PIXELFORMAT_ARGB8888, 0); }

// English texts from the first frame on, whatever the machine's language (a base made before the canvas).
struct EnglishTexts {
    EnglishTexts() { engine::Device::SetLanguageOverride(engine::SystemLanguage::English); }
    ~EnglishTexts() { engine::Device::SetLanguageOverride(std::nullopt); }
};

// Draws the display's frame and compares it with the reference of pName (or writes it when updating).
void ExpectFrameMatchesReference(engine::Display& pDisplay, const std::string& pName) {
    pDisplay.RenderFrame();
    std::filesystem::path reference = kReferenceDir / (pName + ".png");
    SDL_Surface* frame = AsArgb(pDisplay.Frame());
    ASSERT_NE(frame, nullptr) << SDL_GetError();
    if (UpdatingReferences()) {
        std::filesystem::create_directories(kReferenceDir);
        EXPECT_EQ(IMG_SavePNG(frame, reference.string().c_str()), 0) << IMG_GetError();
        SDL_FreeSurface(frame);
        return;
    }
    SDL_Surface* loaded = IMG_Load(reference.string().c_str());
    if (!loaded) {
        SDL_FreeSurface(frame);
        FAIL() << "no reference " << reference << " (make it with QB_UPDATE_REFERENCES=1)";
    }
    SDL_Surface* expected = AsArgb(loaded);
    SDL_FreeSurface(loaded);
    ASSERT_EQ(frame->w, expected->w);
    ASSERT_EQ(frame->h, expected->h);
    long differing = 0;
    int firstX = -1, firstY = -1;
    for (int y = 0; y < frame->h; ++y) {
        auto* a = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(frame->pixels) + y * frame->pitch);
        auto* b = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(expected->pixels) + y * expected->pitch);
        for (int x = 0; x < frame->w; ++x)
            if (a[x] != b[x] && differing++ == 0) {
                firstX = x;
                firstY = y;
            }
    }
    if (differing > 0) {
        std::filesystem::path actual = std::filesystem::path(QB_TEST_BINARY_DIR) / (pName + ".actual.png");
        IMG_SavePNG(frame, actual.string().c_str());
        ADD_FAILURE() << pName << ": " << differing << " pixels differ from " << reference << ", the first at ("
                      << firstX << ", " << firstY << "); this run's picture: " << actual;
    }
    SDL_FreeSurface(frame);
    SDL_FreeSurface(expected);
}

class PanelViewsTest : private EnglishTexts, public GameCanvasTest {
protected:
    PanelViewsTest() : GameCanvasTest(1080, 1920) {}

    void SetUp() override {
        PlayerData::Instance()->SetCurrentLevel(13);
        PlayerData::Instance()->SetDiamond(1234);
    }

    void ExpectMatchesReference(const std::string& pName) {
        engine.Step();
        ExpectFrameMatchesReference(*display, pName);
    }

    PanelGame* OpenGame() {
        auto* game = manager->OpenUI<PanelGame>();
        game->SetLevelText("Level 13");
        game->SetTipText("Where is the cat hiding?");
        return game;
    }
};

} // namespace

TEST_F(PanelViewsTest, TopBar) {
    manager->OpenUI<PanelTopBar>();
    ExpectMatchesReference("PanelTopBar");
}

TEST_F(PanelViewsTest, GameScreen) {
    manager->OpenUI<PanelTopBar>();
    OpenGame();
    ExpectMatchesReference("PanelGame");
}

TEST_F(PanelViewsTest, ResultWithTheRoller) {
    manager->OpenUI<PanelTopBar>();
    PanelGame* game = OpenGame();
    game->ShowWin(true);
    game->mRctNative->Owner()->SetActive(true);
    ResultPart* result = game->mResult.Get();
    result->Owner()->SetActive(true);
    result->Init(50, true, {0, 0, 0}, nullptr);
    // The needle stands still over the 2X range; the continue button has appeared.
    MultipleRoller* roller = result->mRoller.Get();
    roller->IsRolling = false;
    roller->mRctNeedle->SetAnchoredPosition({-180, roller->mRctNeedle->AnchoredPosition().y});
    roller->SetMultiple();
    RunSeconds(ResultPart::kContinueDelaySeconds + 0.5);
    ExpectMatchesReference("Result");
}

TEST_F(PanelViewsTest, ResultWithoutTheRoller) {
    manager->OpenUI<PanelTopBar>();
    PanelGame* game = OpenGame();
    game->ShowWin(true);
    ResultPart* result = game->mResult.Get();
    result->Owner()->SetActive(true);
    result->Init(20, false, {0, 0, 0}, nullptr);
    RunSeconds(0.5); // risen into place, the "well done" label popped in
    ExpectMatchesReference("ResultContinueOnly");
}

TEST_F(PanelViewsTest, Settings) {
    manager->OpenUI<PanelSettings>();
    RunSeconds(0.5); // the slide-in is over
    ExpectMatchesReference("PanelSettings");
}

TEST_F(PanelViewsTest, RemoveAdsOffer) {
    manager->OpenUI<PanelBuyNoAds>();
    ExpectMatchesReference("PanelBuyNoAds");
}

TEST_F(PanelViewsTest, SpecialLevel) {
    manager->OpenUI<PanelSpecialLevel>();
    ExpectMatchesReference("PanelSpecialLevel");
}

TEST_F(PanelViewsTest, LoadingSpinner) {
    auto* loading = manager->OpenUI<PanelLoading>();
    // Standing still at a fixed angle.
    loading->mRotateSpeed = 0;
    loading->mTsfLoading->transform().localEulerAngles = {0, 0, 30};
    ExpectMatchesReference("PanelLoading");
}

TEST_F(PanelViewsTest, Toast) {
    manager->OpenUI<PanelTips>()->ShowTips("Purchase restored");
    RunSeconds(0.5); // faded in, before its fade-out
    ExpectMatchesReference("PanelTips");
}

namespace {
class DrawScreensTest : public DrawGameTest {};
} // namespace

// The draw game at a level without the hand guide: the play area under the game screen, the level's picture.
TEST_F(DrawScreensTest, DrawGame) {
    PlayerData::Instance()->SetCurrentLevel(5);
    BootIntoGame();
    engine.RunFrames(30);
    ExpectFrameMatchesReference(*display, "DrawGame");
}

TEST_F(DrawScreensTest, DrawEditor) {
    DrawLevelEditor::SetCurrentEditLevel(5);
    RegisterDrawEditorScene(engine, {});
    engine.Scenes().LoadSceneNow(kDrawEditorScene);
    engine.RunFrames(10);
    ExpectFrameMatchesReference(*display, "DrawEditor");
}
