// One drag event of a draw stroke: the event system's raycast, the line drawer's recorded point and line update,
// and its hit test, over a draw level with 40 hit points in the game scene's canvas with all its panels.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "app/DrawScenes.h"
#include "app/GameCanvas.h"
#include "engine/core/Engine.h"
#include "engine/io/DataDirectory.h"
#include "engine/io/Prefab.h"
#include "engine/io/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/ui/Canvas.h"
#include "puzzles/DrawComponents.h"
#include "puzzles/LevelDrawPart.h"
#include "puzzles/LineDrawer.h"
#include "puzzles/PuzzleDrawPart.h"

using namespace engine;

namespace {
struct DrawScene {
    std::filesystem::path dataDir;
    Engine engine{std::make_unique<FixedStepClock>()};
    std::unique_ptr<Display> display;
    LineDrawer* drawer = nullptr;
    LevelDrawPart* level = nullptr;

    DrawScene() {
        std::string pattern = (std::filesystem::temp_directory_path() / "qb-bench-XXXXXX").string();
        dataDir = mkdtemp(pattern.data());
        DataDirectory::Set(dataDir);
        Resources::SetRoot(QB_SOURCE_ASSETS_DIR);
        Resources::SetOverlay(std::filesystem::path(QB_SOURCE_ASSETS_DIR) / "Games" / "draw");
        RegisterDrawComponents();
        display = std::make_unique<Display>(engine, DisplayOptions{true, 1080, 1920});
        SceneObject* camera = SceneObject::Create("Main Camera");
        camera->transform().localPosition = {0, 0, -10};
        camera->AddComponent<Camera>();
        // The game's UI canvas with every panel, the play area at its bottom, the pencil on the overlay.
        World& world = engine.GetWorld();
        world.SuspendLifecycle();
        SceneObject* ui = BuildGameCanvas(camera->GetComponent<Camera>());
        SceneObject* overlay = SceneObject::Create("OverlayCanvas");
        overlay->AddComponent<Canvas>()->SetMode(Canvas::RenderMode::ScreenSpaceOverlay);
        auto* puzzle = static_cast<PuzzleDrawPart*>(BuildDrawPuzzle(ui, overlay));
        world.ResumeLifecycle(ui);
        world.RefreshLifecycle(*overlay);
        world.RefreshLifecycle(*puzzle->Owner());
        drawer = puzzle->mDrawer.Get();
        drawer->InitDrawer(puzzle->mImgPencilIcon->Owner()->Parent(), Color::White());
        auto asset = PrefabAsset::Load("LevelDraw/LevelDraw_22");
        level = asset->Instantiate(puzzle->mCtnLevel.Get())->GetComponent<LevelDrawPart>();
        // A straight hint across the picture: 313 points 0.05 apart give 40 hit points.
        std::vector<Vec3> stroke;
        for (int i = 0; i < 313; ++i)
            stroke.push_back({-7.8f + 0.05f * i, 0, 0});
        level->SetLevelTip(stroke);
        engine.Step();
    }
    ~DrawScene() {
        display.reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
    Vec2 Screen(Vec3 pWorld) const { return WorldToScreenPoint(Camera::Main(), pWorld); }
    void Send(PointerAction::Kind pKind, Vec3 pWorld) {
        PointerAction action;
        action.kind = pKind;
        action.position = Screen(pWorld);
        action.pointerId = 0;
        action.touch = true;
        display->Events().Process(action);
    }
};
} // namespace

static void BM_DrawDragEvent(benchmark::State& state) {
    DrawScene scene;
    if (scene.level->DrawPath().size() != 40) state.SkipWithError("the level does not have 40 hit points");
    // Back and forth along the hint, 0.06 a move: every move records a point and tests the hit points.
    float x = -6.0f, step = 0.06f;
    scene.Send(PointerAction::Kind::Down, {x, 0, 0});
    scene.Send(PointerAction::Kind::Move, {x + 1, 0, 0}); // past the drag threshold
    x += 1;
    long moves = 0;
    for (auto _ : state) {
        if (x > 6 || x < -6) step = -step;
        x += step;
        scene.Send(PointerAction::Kind::Move, {x, 0.1f, 0});
        if (++moves % 200 == 0) {
            state.PauseTiming();
            scene.level->ShowPath(); // every hit point in play again
            state.ResumeTiming();
        }
    }
    scene.Send(PointerAction::Kind::Up, {x, 0, 0});
    state.counters["points"] = static_cast<double>(scene.drawer->LinePositions().size());
}
BENCHMARK(BM_DrawDragEvent)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One whole frame (input, update, drawing) while a stroke of about state.range(0) points grows by one point:
// goal a 1,000-point stroke's frame within 1.2x of a 10-point one's.
static void BM_DrawStrokeFrame(benchmark::State& state) {
    DrawScene scene;
    const int points = static_cast<int>(state.range(0));
    float angle = 0;
    // A circle of radius 3 world units, 0.06 a move: every move records a point.
    auto next = [&angle] {
        angle += 0.02f;
        return Vec3{3 * std::cos(angle), 3 * std::sin(angle) - 1, 0};
    };
    auto start = [&] {
        scene.Send(PointerAction::Kind::Down, next());
        while (static_cast<int>(scene.drawer->LinePositions().size()) < points)
            scene.Send(PointerAction::Kind::Move, next());
        scene.engine.Step();
        scene.Send(PointerAction::Kind::Move, next());
        scene.engine.Step(); // a growing line: its layer is made once a stroke
    };
    start();
    long moves = 0;
    for (auto _ : state) {
        scene.Send(PointerAction::Kind::Move, next());
        scene.engine.Step();
        if (++moves % 20 == 0) {
            state.PauseTiming();
            scene.Send(PointerAction::Kind::Up, next());
            scene.engine.Step();
            start();
            state.ResumeTiming();
        }
    }
    scene.Send(PointerAction::Kind::Up, next());
    scene.engine.Step();
}
BENCHMARK(BM_DrawStrokeFrame)
    ->Arg(10)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
