// Root canvases' drawing order: camera canvases before overlays, each by sort order, ties in hierarchy order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/ui/UiSceneFixture.h"
#include "engine/ui/UiTree.h"

using namespace engine;

namespace {
class UiTreeTest : public UiSceneTest {
protected:
    void SetUp() override { OpenDisplay(); }

    void AddCanvas(const std::string& pName, Canvas::RenderMode pMode, int pSortOrder) {
        auto* added = SceneObject::Create(pName)->AddComponent<Canvas>();
        added->SetMode(pMode);
        added->SetSortOrder(pSortOrder);
    }

    std::vector<std::string> Names(const std::vector<Canvas*>& pCanvases) {
        std::vector<std::string> names;
        for (Canvas* c : pCanvases)
            names.push_back(c->Owner()->Name());
        return names;
    }
};

TEST_F(UiTreeTest, RootCanvasesSortStablyByModeThenSortOrder) {
    using Mode = Canvas::RenderMode;
    canvas->SetSortOrder(1); // "Canvas", camera mode
    AddCanvas("overlayHigh", Mode::ScreenSpaceOverlay, 5);
    AddCanvas("cameraLow", Mode::ScreenSpaceCamera, -2);
    AddCanvas("overlayLowFirst", Mode::ScreenSpaceOverlay, 0);
    AddCanvas("cameraTie", Mode::ScreenSpaceCamera, 1);
    AddCanvas("overlayLowSecond", Mode::ScreenSpaceOverlay, 0);
    // A nested canvas is not a root: it draws with its parent.
    SceneObject::Create("nested", canvasObject)->AddComponent<Canvas>()->SetSortOrder(-9);
    const std::vector<std::string> expected{"cameraLow",       "Canvas",           "cameraTie",
                                            "overlayLowFirst", "overlayLowSecond", "overlayHigh"};

    EXPECT_EQ(Names(RootCanvasesInDrawOrder(engine.GetWorld())), expected);
    // The buffer form replaces stale contents and gives the same order.
    std::vector<Canvas*> reused{canvas, canvas};
    RootCanvasesInDrawOrder(engine.GetWorld(), reused);
    EXPECT_EQ(Names(reused), expected);
}
} // namespace
