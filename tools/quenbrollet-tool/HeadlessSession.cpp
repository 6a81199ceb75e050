#include "quenbrollet-tool/HeadlessSession.h"

#include <stdlib.h>

#include <cmath>
#include <stdexcept>

#include "engine/input/InjectedInput.h"
#include "engine/io/DataDirectory.h"
#include "engine/io/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "foundation/PlayerData.h"
#include "foundation/SettingData.h"
#include "foundation/VibrateManager.h"
#include "monetisation/IAPTool.h"
#include "reward/MMOModule.h"

namespace {
void ForgetGameState() {
    PlayerData::ResetInstance();
    SettingData::ResetInstance();
    MMO::MMOModule::ResetInstance();
    IAPTool::ResetInstance();
    VibrateManager::ResetInstance();
}
} // namespace

HeadlessSession::HeadlessSession(const std::filesystem::path& pAssets, const std::string& pGame) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::string pattern = (std::filesystem::temp_directory_path() / "quenbrollet-tool-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary data directory can be made");
    mDataDir = pattern;
    engine::DataDirectory::Set(mDataDir);
    engine::Resources::SetRoot(pAssets);
    engine::Resources::SetOverlay(pAssets / "Games" / pGame);
    ForgetGameState();
    mEngine = std::make_unique<engine::Engine>(std::make_unique<engine::FixedStepClock>(1.0 / 60.0));
    mDisplay = std::make_unique<engine::Display>(*mEngine, engine::DisplayOptions{});
}

HeadlessSession::~HeadlessSession() {
    mDisplay.reset();
    mEngine.reset();
    ForgetGameState();
    std::error_code ec;
    std::filesystem::remove_all(mDataDir, ec);
}

void HeadlessSession::Step(int pFrames) {
    for (int i = 0; i < pFrames; ++i)
        mEngine->Step();
}

void HeadlessSession::PlayStroke(const std::vector<engine::Vec2>& pReference, float pStep, int pMovesPerFrame,
                                 Lift pLift) {
    if (pReference.empty()) return;
    std::vector<engine::Vec2> moves;
    for (size_t i = 1; i < pReference.size(); ++i) {
        engine::Vec2 a = pReference[i - 1], b = pReference[i];
        int pieces = std::max(1, static_cast<int>(std::ceil(engine::Vec2::Distance(a, b) / pStep)));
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
