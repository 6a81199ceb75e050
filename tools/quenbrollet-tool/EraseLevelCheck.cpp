/*
 * Plays one erase level with planned strokes and reports the first rule it breaks. The mask of a
 * part's picture gives the counted pixels, these become a zigzag in picture pixels, the part's
 * card maps that to canvas points, and injected pointer input plays it while progress callbacks
 * record the peaks. The strokes that must fail are played before the ones that must win, because a
 * won puzzle has to be loaded again before the next stroke. The paths are plain points computed
 * once, so they outlive that reload, while pointers to the level and its parts do not.
 */
#include "quenbrollet-tool/EraseLevelCheck.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <sstream>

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
    // Rounded up to the smallest whole alpha that reaches the cut-off. CountedAlpha must give the
    // same number, or PartSweep would follow other pixels than these bounds enclose.
    const int cutOff = static_cast<int>(std::ceil(ErasablePicture::MaskProgressCutOffValue * 255));
    for (int y = 0; y < pMask.Height(); ++y)
        for (int x = 0; x < pMask.Width(); ++x)
            if (pMask.PictureAlpha(x, y) >= cutOff) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    // maxX keeps its start value of -1 when no pixel counted, and the empty rectangle tells
    // callers so.
    if (maxX < 0) return {};
    // Both edges are counted pixels, hence the +1: a single pixel in column 7 gives x 7 and width
    // 1.
    return {static_cast<float>(minX), static_cast<float>(minY), static_cast<float>(maxX - minX + 1),
            static_cast<float>(maxY - minY + 1)};
}

// The points are picture pixels, which PixelsToReference turns into canvas points. Both steps must
// be positive, since y advances by pRowStep and the width is divided by pColumnStep.
std::vector<Vec2> CoverZigzag(Rect pPixels, float pRowStep, float pColumnStep) {
    std::vector<Vec2> path;
    if (pPixels.w <= 0 || pPixels.h <= 0) return path;
    bool leftToRight = true;
    // The extra half step lets a last row land on the bottom edge. With y 0, height 10 and step 4
    // the rows are 0, 4, 8 and 12, the last clamped to 10; with height 9 they end at 8, less than
    // half a step short.
    for (float y = pPixels.y; y <= pPixels.y + pPixels.h + pRowStep * 0.5f; y += pRowStep) {
        float rowY = std::min(y, pPixels.y + pPixels.h);
        // Rounding up keeps the points at most pColumnStep apart: width 10 with step 4 gives 3
        // pieces, so 4 points from edge to edge.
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

namespace {
int CountedAlpha() { return static_cast<int>(std::ceil(ErasablePicture::MaskProgressCutOffValue * 255)); }

// The level's parts: the first correct one (the cover) and the wrong ones (the decoys), in part order.
struct LevelParts {
    ErasablePicture* cover = nullptr;
    std::vector<ErasablePicture*> decoys;
};

// A second correct part is neither cover nor decoy and is left out. The pointers are borrowed from
// the level and must not be used after the scene is loaded again.
LevelParts PartsOf(LevelErasePart& pLevel) {
    LevelParts parts;
    for (auto& part : pLevel.ErasableParts()) {
        if (!part) continue;
        if (part->IsCorrectPart()) {
            if (!parts.cover) parts.cover = part.Get();
        } else {
            parts.decoys.push_back(part.Get());
        }
    }
    return parts;
}

// pPeaks is indexed like ErasableParts, not like LevelParts::decoys, so the two lists must come
// from the same level. The result is 0 when there is no decoy.
float MostErasedDecoy(const LevelErasePart& pLevel, const std::vector<float>& pPeaks) {
    float most = 0;
    for (size_t i = 0; i < pLevel.ErasableParts().size() && i < pPeaks.size(); ++i)
        if (const auto& part = pLevel.ErasableParts()[i]; part && !part->IsCorrectPart())
            most = std::max(most, pPeaks[i]);
    return most;
}
} // namespace

std::vector<Vec2> PartSweep(const EraseMask& pMask, float pRowStep, float pColumnStep) {
    std::vector<Vec2> path;
    const Rect bounds = CoverBounds(pMask);
    if (bounds.w <= 0 || pRowStep <= 0 || pColumnStep <= 0) return path;
    const int cutOff = CountedAlpha();
    // Here bottom is the last counted row itself, not the one after it, to match the inclusive
    // loop over py.
    const int top = static_cast<int>(bounds.y), bottom = static_cast<int>(bounds.y + bounds.h) - 1;
    bool leftToRight = true;
    for (float y = bounds.y; y <= bounds.y + bounds.h + pRowStep * 0.5f; y += pRowStep) {
        const float rowY = std::min(y, bounds.y + bounds.h - 1);
        // The row's span: the counted pixels within half a row of it.
        const int bandTop = std::max(top, static_cast<int>(rowY - pRowStep * 0.5f));
        const int bandBottom = std::min(bottom, static_cast<int>(rowY + pRowStep * 0.5f));
        int minX = pMask.Width(), maxX = -1;
        for (int py = bandTop; py <= bandBottom; ++py)
            for (int px = 0; px < pMask.Width(); ++px)
                if (pMask.PictureAlpha(px, py) >= cutOff) {
                    minX = std::min(minX, px);
                    maxX = std::max(maxX, px);
                }
        // A band without counted pixels adds no points and keeps the direction. The stroke then
        // runs straight from the row above the gap to the row below it.
        if (maxX < 0) continue;
        // The distance between the first and last counted columns, so both ends of the row lie on
        // counted pixels. Holes between them are crossed. A single column gives width 0 and two
        // equal points.
        const float width = static_cast<float>(maxX - minX);
        const int columns = std::max(1, static_cast<int>(std::ceil(width / pColumnStep)));
        for (int c = 0; c <= columns; ++c) {
            const float t = static_cast<float>(c) / static_cast<float>(columns);
            path.push_back({static_cast<float>(minX) + (leftToRight ? t : 1 - t) * width, rowY});
        }
        leftToRight = !leftToRight;
    }
    return path;
}

std::vector<Vec2> PixelsToReference(MaskEraser& pCard, const std::vector<Vec2>& pPixels) {
    std::vector<Vec2> points;
    points.reserve(pPixels.size());
    for (Vec2 pixel : pPixels)
        points.push_back(MaskPixelToReference(pCard, pixel));
    return points;
}

// Input and frames alternate: the pointer goes down, moves along pPath and lifts, with the engine
// stepped in between so that the puzzle sees real frames. The result is the puzzle's own mIsWin,
// so a puzzle that was already won must be loaded again before this is called.
bool PlayPartStroke(Engine& pEngine, PuzzleErasePart& pPuzzle, const std::vector<Vec2>& pPath, bool pLiftWithLastHalf,
                    std::vector<float>& pPeaks) {
    pPeaks.clear();
    LevelErasePart* level = pPuzzle.mLevel.Get();
    if (!level || pPath.empty()) return false;
    const auto& all = level->ErasableParts();
    pPeaks.assign(all.size(), 0.0f);
    for (size_t i = 0; i < all.size(); ++i) {
        if (!all[i]) continue;
        // A part may already be partly erased, so its peak starts at the present progress and not
        // at 0.
        pPeaks[i] = all[i]->CurrentProgress();
        // The callback writes into the caller's vector, so it must be removed before returning. It
        // replaces a handler set earlier, which is not put back.
        all[i]->DelProgress = [&pPeaks, i](ErasablePicture*, float pValue) { pPeaks[i] = std::max(pPeaks[i], pValue); };
    }
    // For a path of 10 points lastHalf is 5: moves 1 to 4 get a frame each, and 5 to 9 wait for
    // the frame of the lift. Without the flag no index reaches the limit, and a frame follows each
    // move.
    const size_t lastHalf = pLiftWithLastHalf ? std::max<size_t>(1, pPath.size() / 2) : pPath.size();
    InjectedInput::PointerDown(pPath.front());
    pEngine.Step();
    for (size_t i = 1; i < pPath.size(); ++i) {
        InjectedInput::PointerMove(pPath[i]);
        if (i < lastHalf) pEngine.Step();
    }
    if (!pLiftWithLastHalf) pEngine.Step();
    InjectedInput::PointerUp(pPath.back());
    pEngine.Step();
    // One more frame after that of the lift, before the callbacks go and the win flag is read.
    pEngine.Step();
    for (auto& part : all)
        if (part) part->DelProgress = nullptr;
    return pPuzzle.mIsWin;
}

bool PlayCoverStroke(Engine& pEngine, PuzzleErasePart& pPuzzle, Rect pPixels, bool pLiftWithLastHalf,
                     float& pProgress) {
    pProgress = 0;
    LevelErasePart* level = pPuzzle.mLevel.Get();
    ErasablePicture* cover = level ? PartsOf(*level).cover : nullptr;
    if (!cover || !cover->Card()) return false;
    // Rows 0.4 diameters apart make a brush of the base size overlap its previous row by 0.6,
    // which leaves no unerased strips between them.
    const float step = MaskEraser::kBaseBrushDiameter * 0.4f;
    std::vector<float> peaks;
    const bool won =
        PlayPartStroke(pEngine, pPuzzle, PixelsToReference(*cover->Card(), CoverZigzag(pPixels, step, step)),
                       pLiftWithLastHalf, peaks);
    for (size_t i = 0; i < level->ErasableParts().size() && i < peaks.size(); ++i)
        if (level->ErasableParts()[i].Get() == cover) pProgress = peaks[i];
    return won;
}

EraseLevelReport CheckEraseLevel(Engine& pEngine, int pLevel) {
    EraseLevelReport report;
    report.levelNumber = pLevel;
    // The level must be chosen before the scene loads, because the puzzle is fetched from the
    // loaded scene after a few frames and is not told the number again.
    PlayerData::Instance()->SetCurrentLevel(pLevel);
    PlayerData::Instance()->SetIsSpecialLevel(false);
    report.levelId = PlayerData::Instance()->CurrentLevelID();
    pEngine.Scenes().LoadSceneNow("Game");
    pEngine.RunFrames(3);

    // The cast also gives null when the current game is not an erase puzzle, and that is reported
    // as a level that was not built.
    auto* puzzle = dynamic_cast<PuzzleErasePart*>(GameManager::Instance()->CurrentGame.Get());
    LevelErasePart* level = puzzle ? puzzle->mLevel.Get() : nullptr;
    if (!level || level->ErasableParts().empty()) {
        report.problem = "the level object was not built";
        return report;
    }
    const LevelParts parts = PartsOf(*level);
    if (!parts.cover) {
        report.problem = "the level has no part that must be erased";
        return report;
    }
    MaskEraser* card = parts.cover->Card();
    if (!card || !card->Initialised()) {
        report.problem = "the cover picture is missing or cannot be masked";
        return report;
    }
    report.decoys = static_cast<int>(parts.decoys.size());
    // A decoy without counted pixels would get an empty sweep, and its stroke would test the cover
    // alone. The check stops here with built still false.
    for (size_t d = 0; d < parts.decoys.size(); ++d) {
        MaskEraser* decoyCard = parts.decoys[d]->Card();
        if (!decoyCard || !decoyCard->Initialised() || CoverBounds(decoyCard->Mask()).w <= 0) {
            report.problem = "decoy " + std::to_string(d + 1) + " (" + parts.decoys[d]->Owner()->Name() +
                             ") has no picture with an opaque area";
            return report;
        }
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
    // On a 400 by 300 picture with a cover of 100 by 100 at (50, 100), the room is 50 left, 250
    // right, 100 up and 100 down, so the right side is taken. The equality tests are exact because
    // best is a copy of one of the four. If the room is no larger than the gap, the rectangle is
    // empty, the path has no points, and the stroke counts as not won.
    float best = std::max({roomLeft, roomRight, roomUp, roomDown});
    if (best == roomLeft)
        beside = {0, bounds.y, std::max(0.0f, roomLeft - gap), bounds.h};
    else if (best == roomRight)
        beside = {bounds.x + bounds.w + gap, bounds.y, std::max(0.0f, roomRight - gap), bounds.h};
    else if (best == roomUp)
        beside = {bounds.x, 0, bounds.w, std::max(0.0f, roomUp - gap)};
    else
        beside = {bounds.x, bounds.y + bounds.h + gap, bounds.w, std::max(0.0f, roomDown - gap)};
    // The path stops half a gap before the middle, since the brush reaches beyond it: for a cover
    // 200 wide and a gap of 30 it is 85 wide.
    Rect half = {bounds.x, bounds.y, bounds.w * 0.5f - gap * 0.5f, bounds.h};

    const float step = MaskEraser::kBaseBrushDiameter * 0.4f;
    // The winning stroke follows the cover's own rows, so that it keeps off the decoys beside it.
    const std::vector<Vec2> coverPath = PixelsToReference(*card, PartSweep(card->Mask(), step, step));
    auto inCover = [&](const std::vector<Vec2>& pPixels) { return PixelsToReference(*card, pPixels); };
    struct Planned {
        std::string name;
        std::vector<Vec2> path;
        bool shouldWin;
        bool liftWithLastHalf;
        std::string failure; // what it means when the outcome is not the planned one
    };
    std::vector<Planned> plan;
    plan.push_back({"beside", inCover(CoverZigzag(beside, step, step)), false, false, "a stroke beside the cover won"});
    plan.push_back({"half", inCover(CoverZigzag(half, step, step)), false, false, "a stroke over half the cover won"});
    // Without decoys a scribble over the whole picture may win, as it erases the cover too, so it
    // is planned only where a decoy can spoil it.
    if (!parts.decoys.empty()) {
        plan.push_back({"picture", inCover(CoverZigzag({0, 0, width, height}, step, step)), false, false,
                        "a scribble over the whole picture won"});
        for (size_t d = 0; d < parts.decoys.size(); ++d) {
            std::vector<Vec2> path = coverPath;
            MaskEraser& decoyCard = *parts.decoys[d]->Card();
            std::vector<Vec2> decoyPath = PixelsToReference(decoyCard, PartSweep(decoyCard.Mask(), step, step));
            // Both sweeps form one stroke, with no lift between them. The decoy's points are
            // mapped through its own card, as its pixels need not line up with the cover's.
            path.insert(path.end(), decoyPath.begin(), decoyPath.end());
            const std::string name = "decoy" + std::to_string(d + 1);
            plan.push_back({"cover+" + name, std::move(path), false, false,
                            "a stroke over the cover and " + name + " (" + parts.decoys[d]->Owner()->Name() + ") won"});
        }
    }
    // The winning stroke last, twice: the lift in a frame of its own, then with the second half of its moves in
    // the lift's frame (every move of a frame counts). A won first play hides the cover: the level is reloaded.
    plan.push_back({"cover", coverPath, true, false, "a stroke over the whole cover failed"});
    plan.push_back({"cover-lift", coverPath, true, true,
                    "a stroke over the whole cover failed when its second half came with the lift"});
    for (const Planned& p : plan) {
        // A stroke that wins against the plan has ended the check below, so this reload comes
        // after a planned win, between "cover" and "cover-lift". It replaces the puzzle, so level,
        // parts and card are stale from then on.
        if (puzzle->mIsWin) {
            pEngine.Scenes().LoadSceneNow("Game");
            pEngine.RunFrames(3);
            puzzle = dynamic_cast<PuzzleErasePart*>(GameManager::Instance()->CurrentGame.Get());
            if (!puzzle || !puzzle->mLevel) {
                report.problem = "the level object was not built again";
                return report;
            }
        }
        std::vector<float> peaks;
        bool won = PlayPartStroke(pEngine, *puzzle, p.path, p.liftWithLastHalf, peaks);
        LevelErasePart& played = *puzzle->mLevel;
        EraseStrokeOutcome outcome{p.name, won, 0, MostErasedDecoy(played, peaks)};
        // The cover is looked up again in the level just played, because parts.cover may belong to
        // the one before the reload.
        for (size_t i = 0; i < played.ErasableParts().size() && i < peaks.size(); ++i)
            if (played.ErasableParts()[i].Get() == PartsOf(played).cover) outcome.coverProgress = peaks[i];
        report.strokes.push_back(outcome);
        // Checked first: a winning stroke that reaches a decoy fails for that reason.
        const float mostOnDecoy = 1 - puzzle->mDoneRatio;
        if (p.shouldWin && outcome.decoyProgress > mostOnDecoy + 1e-4f) {
            std::ostringstream text;
            text << "the winning stroke erases a decoy by " << std::fixed << std::setprecision(2)
                 << outcome.decoyProgress << ", more than " << mostOnDecoy;
            report.problem = text.str();
            return report;
        }
        // The first wrong outcome ends the check. Its stroke is already in the report, so the last
        // entry in strokes is the one that failed.
        if (won != p.shouldWin) {
            report.problem = p.failure;
            return report;
        }
    }
    return report;
}
