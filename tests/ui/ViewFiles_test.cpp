// Every view file under assets/ builds: each reference resolves, each key and field is known; a broken reference is
// reported with its file and field.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/DrawScenes.h"
#include "app/SdkBridges.h"
#include "engine/core/World.h"
#include "engine/io/EngineComponents.h"
#include "engine/io/Prefab.h"
#include "engine/io/Resources.h"
#include "puzzles/DrawComponents.h"
#include "puzzles/EraseComponents.h"
#include "support/EngineFixture.h"
#include "ui/UiComponents.h"

namespace {
const std::filesystem::path kAssets = QB_SOURCE_ASSETS_DIR;
const std::filesystem::path kBroken = kAssets / ".." / "tests" / "fixtures" / "views" / "broken";

class ViewFilesTest : public EngineTest {
protected:
    ViewFilesTest() {
        engine::RegisterEngineComponents();
        RegisterUiComponents();
        RegisterSdkComponents();
        RegisterDrawComponents();
        RegisterEraseComponents();
        RegisterDrawViewBuilders();
    }
    ~ViewFilesTest() override { engine::Resources::SetRoot(kAssets); }

    // Builds the view at a resource path without starting any of its components; the error, empty when it built.
    std::string Build(const std::string& pPath) {
        auto view = engine::PrefabAsset::Load(pPath);
        if (!view) return "cannot be read";
        engine::World& world = engine.GetWorld();
        world.SuspendLifecycle();
        std::string error;
        engine::SceneObject* root = view->Instantiate(nullptr, &error);
        if (root) world.DestroyImmediate(root);
        world.ResumeLifecycle(nullptr);
        return root ? std::string() : error;
    }
};
} // namespace

TEST_F(ViewFilesTest, EveryViewFileUnderTheAssetsBuilds) {
    engine::Resources::SetRoot(kAssets);
    int views = 0;
    for (auto& entry : std::filesystem::recursive_directory_iterator(kAssets / "View")) {
        if (entry.path().extension() != ".json") continue;
        std::string path = std::filesystem::relative(entry.path(), kAssets).replace_extension().generic_string();
        SCOPED_TRACE(path);
        EXPECT_EQ(Build(path), "");
        ++views;
    }
    EXPECT_GT(views, 0) << "no view files found under " << kAssets / "View";
}

TEST_F(ViewFilesTest, ABrokenReferenceIsReportedWithItsFileAndField) {
    engine::Resources::SetRoot(kBroken);
    const std::string expected = "View/Broken/Broken<PanelTips>.mTxtTip: no object at \"Toast/TxtTipp\"";
    // On its own and included in another view: the reference is named in the file that holds it.
    for (const char* path : {"View/Broken", "View/BrokenHost"}) {
        SCOPED_TRACE(path);
        std::string error = Build(path);
        EXPECT_NE(error.find(std::string("Prefab ") + path + " cannot be built"), std::string::npos) << error;
        EXPECT_NE(error.find(expected), std::string::npos) << error;
    }
}
