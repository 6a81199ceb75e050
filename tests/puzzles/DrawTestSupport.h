// Test helpers for the draw game: a headless display over the draw game's assets, strokes by injected input.
#pragma once

#include <cmath>
#include <filesystem>
#include <vector>

#include "app/Scenes.h"
#include "engine/input/InjectedInput.h"
#include "engine/io/Device.h"
#include "engine/io/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/render/Screen.h"
#include "foundation/PlayerData.h"
#include "foundation/flow/GameManager.h"
#include "puzzles/PuzzleDrawPart.h"
#include "support/DataDirFixture.h"

inline std::filesystem::path SourceAssets() { return QB_SOURCE_ASSETS_DIR; }

// A fresh data directory, the draw game's assets (or an overlay of the test's own), a headless 1080x1920 display.
class DrawGameTest : public DataDirEngineTest {
protected:
    DrawGameTest() {
        engine::Device::SetLanguageOverride(engine::SystemLanguage::English);
        UseOverlay(SourceAssets() / "Games" / "draw");
        display = &OpenDisplay();
    }
    ~DrawGameTest() override { engine::Resources::SetRoot(SourceAssets()); }
    static void UseOverlay(const std::filesystem::path& pOverlay) {
        engine::Resources::SetRoot(SourceAssets());
        engine::Resources::SetOverlay(pOverlay);
    }

    // Boots into the game scene and runs until the draw level is built.
    void BootIntoGame() {
        RegisterGameScenes(engine, GameKind::Draw);
        engine.Scenes().LoadSceneNow("Boot");
        ASSERT_TRUE(engine.RunUntil([&] { return Puzzle() && Puzzle()->Level(); }, 60));
    }
    static PuzzleDrawPart* Puzzle() {
        return GameManager::HasInstance() ? dynamic_cast<PuzzleDrawPart*>(GameManager::Instance()->CurrentGame.Get())
                                          : nullptr;
    }
    static engine::Vec2 ToReference(engine::Vec3 pWorld) {
        return engine::Screen::ScreenToReference(engine::WorldToScreenPoint(engine::Camera::Main(), pWorld));
    }
    // One stroke along world points: down, moves at most 3 canvas units apart, up; runs until it was reported.
    void Stroke(const std::vector<engine::Vec3>& pWorld) {
        std::vector<engine::Vec2> ref;
        for (auto& p : pWorld)
            ref.push_back(ToReference(p));
        engine::InjectedInput::PointerDown(ref.front());
        engine.Step();
        int moves = 0;
        for (size_t i = 1; i < ref.size(); ++i) {
            int pieces = std::max(1, static_cast<int>(std::ceil(engine::Vec2::Distance(ref[i - 1], ref[i]) / 3)));
            for (int k = 1; k <= pieces; ++k) {
                engine::InjectedInput::PointerMove(ref[i - 1] + (ref[i] - ref[i - 1]) * (float(k) / float(pieces)));
                if (++moves % 6 == 0) engine.Step();
            }
        }
        engine::InjectedInput::PointerUp(ref.back());
        engine.Step(); // the up, and the report at the end of its frame
    }
    // The level's hint path moved by pOffset world units.
    static std::vector<engine::Vec3> Shifted(const std::vector<engine::Vec3>& pPath, engine::Vec3 pOffset) {
        std::vector<engine::Vec3> out;
        for (auto& p : pPath)
            out.push_back(p + pOffset);
        return out;
    }
    std::vector<engine::Vec3> HintPath() const { return Puzzle()->Level()->mLrdTip->Positions(); }

    engine::Display* display = nullptr;
};
