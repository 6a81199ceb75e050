/*
 * Opens the game harness for tools and turns a list of points into a finger stroke. The stroke is
 * first cut into short moves, then played as injected pointer input with frames stepped in
 * between. All moves are computed before the pointer goes down, so a stroke that is too long
 * throws without touching the game.
 */
#include "quenbrollet-tool/HeadlessSession.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/input/InjectedInput.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"

namespace {
HarnessOptions ToolHarness(const std::filesystem::path& pAssets, const std::string& pGame) {
    HarnessOptions options;
    options.assets = pAssets;
    options.game = pGame;
    options.freshProcess = true;
    return options;
}
} // namespace

HeadlessSession::HeadlessSession(const std::filesystem::path& pAssets, const std::string& pGame)
    : mHarness(ToolHarness(pAssets, pGame)) {}

void HeadlessSession::PlayStroke(const std::vector<engine::Vec2>& pReference, float pStep, int pMovesPerFrame,
                                 Lift pLift) {
    if (pReference.empty()) return;
    std::vector<engine::Vec2> moves;
    for (size_t i = 1; i < pReference.size(); ++i) {
        engine::Vec2 a = pReference[i - 1], b = pReference[i];
        // The floor of 0.01 keeps a zero or negative step from dividing by zero or turning the
        // length negative.
        const double length = engine::Vec2::Distance(a, b) / std::max(pStep, 0.01f);
        // Written as a negated comparison so that a NaN length throws too, before it is cast to
        // int.
        if (!(length + static_cast<double>(moves.size()) <= kMaxStrokeMoves))
            throw std::length_error("a stroke of more than " + std::to_string(kMaxStrokeMoves) + " moves");
        // A segment of 10 units with step 3 gives 3.33, rounded up to 4 moves of 2.5.
        int pieces = std::max(1, static_cast<int>(std::ceil(length)));
        for (int k = 1; k <= pieces; ++k)
            moves.push_back(a + (b - a) * (static_cast<float>(k) / static_cast<float>(pieces)));
    }
    const size_t perFrame = static_cast<size_t>(std::max(1, pMovesPerFrame));
    engine::InjectedInput::PointerDown(pReference.front());
    Step();
    for (size_t i = 0; i < moves.size(); ++i) {
        engine::InjectedInput::PointerMove(moves[i]);
        bool frameFull = (i + 1) % perFrame == 0;
        bool last = i + 1 == moves.size();
        // With 7 moves at 6 a frame, a frame runs after the sixth; the seventh gets its own or
        // waits for the lift.
        if ((frameFull && !last) || (last && pLift == Lift::OwnFrame)) Step();
    }
    engine::InjectedInput::PointerUp(pReference.back());
    Step(2);
}

engine::Vec2 WorldToReference(engine::Vec3 pWorld) {
    engine::Camera* camera = engine::Camera::Main();
    engine::Vec2 screen = engine::WorldToScreenPoint(camera, pWorld);
    return engine::Screen::ScreenToReference(screen);
}
