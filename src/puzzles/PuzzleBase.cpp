#include "puzzles/PuzzleBase.h"

#include "foundation/PlayerData.h"
#include "monetisation/ORVSDKManager.h"

void PuzzleBase::LevelStart() {
    if (auto* fx = mWinFx.Get()) fx->SetActive(false);
    ORVSDKManager::Instance()->LevelStart(PlayerData::Instance()->CurrentLevel());
}
