/*
 * Brings the game scene up in one pass through Start: seams and settings first, then the reward
 * module, the remote level list and the camera, and the puzzle last. The level list comes as text
 * from the SDK config, is parsed, capped and checked against the puzzle's content, and replaces
 * the list in GameConfig only if a playable id remains. The banner is not part of that pass; it is
 * shown when the reward module calls back.
 */
#include "foundation/flow/GameLogic.h"

#include <charconv>
#include <sstream>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "foundation/AudioManager.h"
#include "foundation/GameConfig.h"
#include "foundation/PlayerData.h"
#include "foundation/ResourceManager.h"
#include "foundation/SettingData.h"
#include "foundation/VibrateManager.h"
#include "foundation/flow/GameManager.h"
#include "foundation/flow/GameSeams.h"
#include "monetisation/ORVSDKManager.h"
#include "reward/MMOModule.h"

// Keeps order and duplicates: "3, 1,x,,1" gives {3, 1, 1}. Blanks around a number are trimmed, and
// an empty or blank piece is passed over.
std::vector<int> ParseLevelList(const std::string& pText) {
    std::vector<int> values;
    std::stringstream stream(pText);
    std::string piece;
    while (std::getline(stream, piece, ',')) {
        size_t first = piece.find_first_not_of(" \t\r\n");
        size_t last = piece.find_last_not_of(" \t\r\n");
        if (first == std::string::npos) continue;
        std::string_view trimmed(piece.data() + first, last - first + 1);
        int value = 0;
        auto [end, ec] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), value);
        // The whole piece must be consumed, so "12a" is dropped rather than read as 12. A number
        // too large for int sets ec and is dropped too.
        if (ec == std::errc() && end == trimmed.data() + trimmed.size()) values.push_back(value);
    }
    return values;
}

void GameLogic::Start() {
    BindGameSeams();
    engine::Time::SetTargetFrameRate(60);
    SettingData* settings = SettingData::Instance();
    AudioManager::Instance()->SetSoundOn(settings->IsSoundOn());
    AudioManager::Instance()->SetMusicOn(settings->IsSoundOn());
    VibrateManager::Instance()->SetVibrateOn(settings->IsVibrateOn());
    GameManager::Instance()->CurrentGame = mPuzzleGame;
    PlayerData* player = PlayerData::Instance();
    // The callback holds a Ref instead of a bare this, so a call that arrives after this component
    // is gone does nothing.
    MMO::MMOModule::Instance()->StartGame(
        [self = engine::Ref<GameLogic>(this)] {
            if (self) self->StartGame();
        },
        player->IsMMOUser(), player->Diamond(), player->CurrentLevel());
    // Has to come before InitGame, so that the level list is settled when the puzzle starts.
    CheckOnlineLevelList();
    AdjustCamera();
    AudioManager::Instance()->PlayBGMusic(AudioClipType::BGM, 1.0f);
    // The last level's pictures are no longer shown: their rasters would otherwise stay for the process.
    ResourceManager::Instance()->ReleaseUnused();
    if (PuzzleBase* puzzle = mPuzzleGame.Get())
        puzzle->InitGame();
    else
        engine::Log::Error("Game scene has no puzzle controller");
}

void GameLogic::StartGame() { ORVSDKManager::Instance()->ShowBanner(ORVBannerAlign::BannerCenterBottomAlign); }

void GameLogic::CheckOnlineLevelList() {
    std::string remote = ORVSDKManager::Instance()->GetConfigStr(ORVParamKey::LevelList);
    // No remote list: the one already in GameConfig stays in use.
    if (remote.empty()) return;
    std::vector<int> parsed = ParseLevelList(remote);
    // Cut before the content checks, which also bounds the number of lookups.
    if (parsed.size() > kMaxLevelListIds) {
        engine::Log::Error("Remote level list has " + std::to_string(parsed.size()) + " ids; only the first " +
                           std::to_string(kMaxLevelListIds) + " are used");
        parsed.resize(kMaxLevelListIds);
    }
    // An id without level content would leave the player on a blank level: such ids are dropped. Each distinct id
    // is looked up and reported once.
    std::vector<int> playable;
    PuzzleBase* puzzle = mPuzzleGame.Get();
    std::unordered_map<int, bool> hasContent;
    for (int id : parsed) {
        // Only the first sight of an id inserts an entry and asks the puzzle. For 5, 5, 9 with no
        // content for 9, the puzzle is asked twice and the result is {5, 5}. The entry starts as
        // true, so without a puzzle every id is kept.
        auto [known, isNew] = hasContent.try_emplace(id, true);
        if (isNew && puzzle) {
            known->second = puzzle->HasLevelContent(id);
            if (!known->second)
                engine::Log::Warning("Remote level list names level " + std::to_string(id) + ", which has no content");
        }
        if (known->second) playable.push_back(id);
    }
    // Returning here keeps the current list, so a remote list of unusable ids cannot leave the
    // game with no levels.
    if (playable.empty()) {
        engine::Log::Warning("Remote level list has no playable level id: " + remote);
        return;
    }
    GameConfig::Instance()->LevelList = std::move(playable);
}

void GameLogic::AdjustCamera() {
    if (engine::Camera* camera = engine::Camera::Main()) {
        camera->SetOrthographicSize(kCameraOrthographicSize);
        camera->SetKeepReferenceWidth(true);
    } else
        engine::Log::Error("Game scene has no main camera");
}
