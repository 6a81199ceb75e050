#include "quenbrollet-tool/EraseLevelCheck.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/input/InjectedInput.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "foundation/PlayerData.h"
#include "foundation/flow/GameManager.h"
#include "puzzles/PuzzleErasePart.h"

using namespace engine;

Rect CoverBounds(const EraseMask& pMask) {
    int minX = pMask.Width(), minY = pMask.Height(), maxX = -1, maxY = -1;
    const int cutOff = static_cast<int>(std::ceil(ErasablePicture::MaskProgressCutOffValue * 255));
    for (int y = 0; y < pMask.Height(); ++y)
        for (int x = 0; x < pMask.Width(); ++x)
            if (pMask.PictureAlpha(x, y) >= cutOff) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    if (maxX < 0) return {};
    return {static_cast<float>(minX), static_cast<float>(minY), static_cast<float>(maxX - minX + 1),
            static_cast<float>(maxY - minY + 1)};
}

std::vector<Vec2> CoverZigzag(Rect pPixels, float pRowStep, float pColumnStep) {
    std::vector<Vec2> path;
    if (pPixels.w <= 0 || pPixels.h <= 0) return path;
    bool leftToRight = true;
    for (float y = pPixels.y; y <= pPixels.y + pPixels.h + pRowStep * 0.5f; y += pRowStep) {
        float rowY = std::min(y, pPixels.y + pPixels.h);
        int columns = std::max(1, static_cast<int>(std::ceil(pPixels.w / pColumnStep)));
        for (int c = 0; c <= columns; ++c) {
            float t = static_cast<float>(c) / static_cast<float>(columns);
            float x = pPixels.x + (leftToRight ? t : 1 - t) * pPixels.w;
            path.push_back({x, rowY});
        }
        leftToRight = !leftToRight;
    }
    return path;
}

bool PlayCoverStroke(Engine& pEngine, PuzzleErasePart& pPuzzle, Rect pPixels, bool pLiftWithLastHalf,
                     float& pProgress) {
    pProgress = 0;
    LevelErasePart* level = pPuzzle.mLevel.Get();
    ErasablePicture* cover = level && !level->ErasableParts().empty() ? level->ErasableParts().front().Get() : nullptr;
    MaskEraser* card = cover ? cover->Card() : nullptr;
    if (!card) return false;
    const float step = MaskEraser::kBaseBrushDiameter * 0.4f;
    std::vector<Vec2> path = CoverZigzag(pPixels, step, step);
    if (path.empty()) return false;
    float peak = cover->CurrentProgress();
    cover->DelProgress = [&peak](ErasablePicture*, float pValue) { peak = std::max(peak, pValue); };
    const size_t lastHalf = pLiftWithLastHalf ? std::max<size_t>(1, path.size() / 2) : path.size();
    InjectedInput::PointerDown(MaskPixelToReference(*card, path.front()));
    pEngine.Step();
    for (size_t i = 1; i < path.size(); ++i) {
        InjectedInput::PointerMove(MaskPixelToReference(*card, path[i]));
        if (i < lastHalf) pEngine.Step();
    }
    if (!pLiftWithLastHalf) pEngine.Step();
    InjectedInput::PointerUp(MaskPixelToReference(*card, path.back()));
    pEngine.Step();
    pEngine.Step();
    cover->DelProgress = nullptr;
    pProgress = peak;
    return pPuzzle.mIsWin;
}

EraseLevelReport CheckEraseLevel(Engine& pEngine, int pLevel) {
    EraseLevelReport report;
    report.levelNumber = pLevel;
    PlayerData::Instance()->SetCurrentLevel(pLevel);
    PlayerData::Instance()->SetIsSpecialLevel(false);
    report.levelId = PlayerData::Instance()->CurrentLevelID();
    pEngine.Scenes().LoadSceneNow("Game");
    pEngine.RunFrames(3);

    auto* puzzle = dynamic_cast<PuzzleErasePart*>(GameManager::Instance()->CurrentGame.Get());
    LevelErasePart* level = puzzle ? puzzle->mLevel.Get() : nullptr;
    if (!level || level->ErasableParts().empty() || !level->ErasableParts().front()) {
        report.problem = "the level object was not built";
        return report;
    }
    ErasablePicture* cover = level->ErasableParts().front().Get();
    MaskEraser* card = cover->Card();
    if (!card || !card->Initialised()) {
        report.problem = "the cover picture is missing or cannot be masked";
        return report;
    }
    report.built = true;
    Rect bounds = CoverBounds(card->Mask());
    if (bounds.w <= 0) {
        report.problem = "the cover has no opaque area";
        return report;
    }

    // Beside the cover: the same rectangle moved to where there is most room on the picture.
    const float gap = MaskEraser::kBaseBrushDiameter * 0.75f;
    float width = static_cast<float>(card->Mask().Width()), height = static_cast<float>(card->Mask().Height());
    float roomLeft = bounds.x, roomRight = width - (bounds.x + bounds.w);
    float roomUp = bounds.y, roomDown = height - (bounds.y + bounds.h);
    Rect beside = bounds;
    float best = std::max({roomLeft, roomRight, roomUp, roomDown});
    if (best == roomLeft)
        beside = {0, bounds.y, std::max(0.0f, roomLeft - gap), bounds.h};
    else if (best == roomRight)
        beside = {bounds.x + bounds.w + gap, bounds.y, std::max(0.0f, roomRight - gap), bounds.h};
    else if (best == roomUp)
        beside = {bounds.x, 0, bounds.w, std::max(0.0f, roomUp - gap)};
    else
        beside = {bounds.x, bounds.y + bounds.h + gap, bounds.w, std::max(0.0f, roomDown - gap)};
    Rect half = {bounds.x, bounds.y, bounds.w * 0.5f - gap * 0.5f, bounds.h};

    struct Planned {
        const char* name;
        Rect pixels;
        bool shouldWin;
        bool liftWithLastHalf;
    };
    // The winning stroke last, twice: the lift in a frame of its own, then with the second half of its moves in
    // the lift's frame (every move of a frame counts). A won first play hides the cover: the level is reloaded.
    const Planned plan[] = {{"beside", beside, false, false},
                            {"half", half, false, false},
                            {"cover", bounds, true, false},
                            {"cover-lift", bounds, true, true}};
    for (const Planned& p : plan) {
        if (puzzle->mIsWin) {
            pEngine.Scenes().LoadSceneNow("Game");
            pEngine.RunFrames(3);
            puzzle = dynamic_cast<PuzzleErasePart*>(GameManager::Instance()->CurrentGame.Get());
            if (!puzzle || !puzzle->mLevel) {
                report.problem = "the level object was not built again";
                return report;
            }
        }
        float progress = 0;
        bool won = PlayCoverStroke(pEngine, *puzzle, p.pixels, p.liftWithLastHalf, progress);
        report.strokes.push_back({p.name, won, progress});
        if (won != p.shouldWin) {
            const std::string name = p.name;
            report.problem = "a stroke " + std::string(name == "cover"        ? "over the whole cover failed"
                                                       : name == "cover-lift" ? "over the whole cover failed when its "
                                                                                "second half came with the lift"
                                                       : name == "beside"     ? "beside the cover won"
                                                                              : "over half the cover won");
            return report;
        }
    }
    return report;
}
