// The draw half of validate-levels: every level of the draw game is played through the real game scene.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/Scenes.h"
#include "engine/core/Log.h"
#include "engine/render/Screen.h"
#include "foundation/GameConfig.h"
#include "foundation/PlayerData.h"
#include "foundation/flow/GameManager.h"
#include "puzzles/PuzzleDrawPart.h"
#include "quenbrollet-tool/HeadlessSession.h"
#include "quenbrollet-tool/LevelContent.h"
#include "quenbrollet-tool/Validate.h"

using engine::Vec2;
using engine::Vec3;

namespace {
constexpr int kMinHitPoints = 5;
constexpr float kSidewaysFactor = 2.0f;  // times TipPointSize
constexpr float kScribbleFactor = 0.25f; // times the hint length, below the 0.3 the win rule asks for

// The scene's draw controller once it has built its level.
PuzzleDrawPart* CurrentPuzzle() {
    GameManager* manager = GameManager::HasInstance() ? GameManager::Instance() : nullptr;
    return manager ? dynamic_cast<PuzzleDrawPart*>(manager->CurrentGame.Get()) : nullptr;
}

// The hint path moved sideways by pOffset world units along its normals (positive: to the left).
std::vector<Vec3> Sideways(const std::vector<Vec3>& pPath, float pOffset) {
    std::vector<Vec3> out;
    const int reach = 3;
    for (size_t i = 0; i < pPath.size(); ++i) {
        size_t a = i >= reach ? i - reach : 0, b = std::min(pPath.size() - 1, i + reach);
        Vec3 tangent = (pPath[b] - pPath[a]).Normalized();
        out.push_back(pPath[i] + Vec3{-tangent.y, tangent.x, 0} * pOffset);
    }
    return out;
}

// A zig-zag across the middle of the path, pLength long in all, its teeth at most pWidth wide.
std::vector<Vec3> Scribble(const std::vector<Vec3>& pPath, float pLength, float pWidth) {
    size_t mid = pPath.size() / 2;
    Vec3 centre = pPath[mid];
    size_t a = mid >= 3 ? mid - 3 : 0, b = std::min(pPath.size() - 1, mid + 3);
    Vec3 along = (pPath[b] - pPath[a]).Normalized();
    Vec3 across{-along.y, along.x, 0};
    int teeth = std::max(2, static_cast<int>(std::ceil(pLength / pWidth)));
    float tooth = pLength / static_cast<float>(teeth);
    std::vector<Vec3> out;
    for (int k = 0; k <= teeth; ++k)
        out.push_back(centre + across * ((k % 2 == 0 ? -0.5f : 0.5f) * tooth));
    return out;
}

std::vector<Vec2> ToReference(const std::vector<Vec3>& pWorld) {
    std::vector<Vec2> out;
    for (const Vec3& p : pWorld)
        out.push_back(WorldToReference(p));
    return out;
}

class DrawValidator {
public:
    explicit DrawValidator(HeadlessSession& pSession) : mSession(pSession) {}

    // Loads the game scene on level number pNumber; false when its draw level was not built.
    bool Open(int pNumber) {
        mSession.Step();
        PuzzleDrawPart* puzzle = CurrentPuzzle();
        if (!puzzle || PlayerData::Instance()->CurrentLevel() != pNumber || puzzle->mIsWin) {
            PlayerData::Instance()->SetCurrentLevel(pNumber);
            GameManager::Instance()->LoadGame();
            mSession.Step(3);
        }
        puzzle = CurrentPuzzle();
        return puzzle && puzzle->Level() && PlayerData::Instance()->CurrentLevel() == pNumber;
    }

    // One stroke along world points; true when it won the level.
    bool Wins(const std::vector<Vec3>& pStroke, HeadlessSession::Lift pLift = HeadlessSession::Lift::OwnFrame) {
        mSession.PlayStroke(ToReference(pStroke), 3, 6, pLift);
        PuzzleDrawPart* puzzle = CurrentPuzzle();
        return puzzle && puzzle->mIsWin;
    }

    // Checks the level on the screen; returns the problems found ("" when sound).
    std::string Check(int pNumber, const GameConfig& pConfig) {
        PuzzleDrawPart* puzzle = CurrentPuzzle();
        LevelDrawPart* level = puzzle->Level();
        std::string problems;
        auto problem = [&](const std::string& pText) { problems += (problems.empty() ? "" : "; ") + pText; };
        int points = static_cast<int>(level->DrawPath().size());
        std::vector<Vec3> hint = level->mLrdTip ? level->mLrdTip->Positions() : std::vector<Vec3>{};
        mSummary = "hint length " + Format(level->TipLength()) + ", " + std::to_string(points) + " hit points";
        if (points < kMinHitPoints)
            problem(std::to_string(points) + " hit points, at least " + std::to_string(kMinHitPoints) + " needed");
        if (hint.size() < 2) {
            problem("no hint path recorded");
            return problems;
        }
        // A path that leaves the screen far behind is reported, not walked.
        const float width = engine::Screen::ReferenceWidth(), height = engine::Screen::ReferenceHeight();
        for (const Vec2& point : ToReference(hint)) {
            if (!(point.x >= -width && point.x <= 2 * width && point.y >= -height && point.y <= 2 * height)) {
                problem("the hint path leaves the screen (a point at " + Format(point.x) + ", " + Format(point.y) +
                        " in canvas units)");
                return problems;
            }
        }
        // Canvas units of the hit points to world units.
        float unit = 1;
        if (engine::SceneObject* container = level->mCtnDrawPath.Get()) unit = container->LossyScale().x;
        float offset = kSidewaysFactor * pConfig.TipPointSize * unit;
        if (Wins(Sideways(hint, offset))) problem("the hint path moved " + Format(offset) + " to the left wins");
        if (Wins(Sideways(hint, -offset))) problem("the hint path moved " + Format(offset) + " to the right wins");
        if (Wins(Scribble(hint, kScribbleFactor * level->TipLength(), offset)))
            problem("a scribble of a quarter of the hint length wins");
        std::vector<Vec3> third(hint.begin(), hint.begin() + static_cast<long>(hint.size() / 3));
        if (Wins(third)) problem("a stroke along the first third of the path wins");
        if (!Wins(hint)) {
            problem("the recorded hint path does not win");
            return problems;
        }
        // The won level plays on to the next level.
        auto advances = [&] {
            mSession.GetEngine().RunUntil([&] { return PlayerData::Instance()->CurrentLevel() == pNumber + 1; }, 120);
            return PlayerData::Instance()->CurrentLevel() == pNumber + 1;
        };
        if (!advances()) {
            problem("the win does not advance the level");
            return problems;
        }
        // Again with the lift in the frame of the last moves: every move of a frame counts.
        if (!Open(pNumber)) {
            problem("the level cannot be opened again");
        } else if (!Wins(hint, HeadlessSession::Lift::WithLastMoves)) {
            problem("the recorded hint path does not win with the lift in the frame of its last moves");
        } else if (!advances()) {
            problem("the win does not advance the level");
        }
        return problems;
    }

    const std::string& Summary() const { return mSummary; }

private:
    static std::string Format(float pValue) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", pValue);
        return text;
    }

    HeadlessSession& mSession;
    std::string mSummary;
};
} // namespace

int ValidateDrawLevels(const ValidateOptions& pOptions, std::ostream& pOut) {
    HeadlessSession session(pOptions.assets, "draw");
    if (!session.IsOpen()) {
        pOut << "draw: no headless display\n";
        return 1;
    }
    const GameConfig* config = GameConfig::Instance();
    if (!config || config->LevelList.empty()) {
        pOut << "draw: Games/draw/Config/GameConfig.json is missing or has no level list\n";
        return 1;
    }
    RegisterGameScenes(session.GetEngine(), GameKind::Draw);
    session.GetEngine().Scenes().LoadSceneNow("Boot");
    session.GetEngine().RunUntil([] { return CurrentPuzzle() && CurrentPuzzle()->Level(); }, 120);

    if (config->LevelList.size() > kMaxValidatedLevels) {
        pOut << "draw: the level list has " << config->LevelList.size() << " entries, more than " << kMaxValidatedLevels
             << "\n";
        return 1;
    }
    DrawValidator validator(session);
    int broken = 0;
    int count = static_cast<int>(config->LevelList.size());
    for (int number = 1; number <= count; ++number) {
        int id = config->LevelList[static_cast<size_t>(number - 1)];
        char head[64];
        std::snprintf(head, sizeof head, "draw level %2d (id %2d): ", number, id);
        std::string problems;
        for (const std::string& content : DrawLevelContentProblems(id))
            problems += (problems.empty() ? "" : "; ") + content;
        if (problems.empty())
            problems = validator.Open(number) ? validator.Check(number, *config)
                                              : std::string("the level object cannot be built");
        if (problems.empty()) {
            pOut << head << "ok      " << validator.Summary() << "\n";
        } else {
            ++broken;
            pOut << head << "BROKEN  " << problems << "\n";
        }
    }
    return broken;
}
