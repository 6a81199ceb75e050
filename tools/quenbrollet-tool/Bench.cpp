/*
 * Measures the memory and the time per frame that two games take, by playing their levels
 * headlessly and printing the figures to a stream. BenchMemory and BenchFrames hand a pair of
 * functions to ForEachGameInAChild, which forks a child for one game, waits for it and goes on to
 * the next. The memory runs compare the peak after level 2 with the peak at the end. The frame
 * runs hook a FrameClock into the engine, name the phase before stepping, and print the clock's
 * report last.
 */
#include "quenbrollet-tool/Bench.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>

#include "app/GameHarness.h"
#include "app/Scenes.h"
#include "engine/core/FrameProfile.h"
#include "foundation/GameConfig.h"
#include "foundation/PlayerData.h"
#include "foundation/flow/GameManager.h"
#include "puzzles/ErasablePicture.h"
#include "puzzles/LevelDrawPart.h"
#include "puzzles/PuzzleDrawPart.h"
#include "puzzles/PuzzleErasePart.h"
#include "quenbrollet-tool/EraseLevelCheck.h"
#include "quenbrollet-tool/HeadlessSession.h"
#include "sdk/desktop/DesktopSdk.h"
#include "sdk/desktop/ORVNativeInterfaceDesktop.h"

namespace {

std::string Megabytes(long pKb) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(pKb) / 1024.0);
    return text;
}

// A base of 0, as when fewer than two levels were played, prints 0.00x instead of dividing.
std::string Ratio(double pValue, double pBase) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2fx", pBase > 0 ? pValue / pBase : 0.0);
    return text;
}

// The peak cannot fall, so a ratio near 1 means the later levels fitted in the room the first two
// had used. 204800 kB and 256000 kB print as 200.0 MB, 250.0 MB and 1.25x.
void ReportMemory(std::ostream& pOut, const std::string& pWhat, int pLevels, long pAfterTwo, long pAfterAll) {
    pOut << pWhat << ": peak RSS after 2 levels " << Megabytes(pAfterTwo) << ", after " << pLevels << " levels "
         << Megabytes(pAfterAll) << " (" << Ratio(static_cast<double>(pAfterAll), static_cast<double>(pAfterTwo))
         << ")\n";
}

// Null while there is no current game or it is of another type, so callers test the result.
PuzzleDrawPart* CurrentDrawPuzzle() {
    return dynamic_cast<PuzzleDrawPart*>(GameManager::Instance()->CurrentGame.Get());
}

// Erase levels as the validator plays them: three failing strokes and two winning ones, with reloads.
void MemoryErase(const BenchOptions& pOptions, std::ostream& pOut) {
    HarnessOptions harnessOptions;
    harnessOptions.assets = pOptions.assets;
    harnessOptions.game = "erase";
    harnessOptions.freshProcess = true;
    GameHarness harness(harnessOptions);
    if (!harness.IsOpen()) {
        pOut << "erase: no headless display\n";
        return;
    }
    engine::Engine& engine = harness.GetEngine();
    RegisterGameScenes(engine, GameKind::Erase);
    GameManager::Instance();
    long afterTwo = 0;
    for (int level = 1; level <= pOptions.levels; ++level) {
        CheckEraseLevel(engine, level);
        if (level == 2) afterTwo = ReadResidentMemory().peakKb;
    }
    ReportMemory(pOut, "memory erase", pOptions.levels, afterTwo, ReadResidentMemory().peakKb);
}

// Draw levels: each opened and won along its hint path, then played on to the next level.
void MemoryDraw(const BenchOptions& pOptions, std::ostream& pOut) {
    HeadlessSession session(pOptions.assets, "draw");
    if (!session.IsOpen()) {
        pOut << "draw: no headless display\n";
        return;
    }
    RegisterGameScenes(session.GetEngine(), GameKind::Draw);
    session.GetEngine().Scenes().LoadSceneNow("Boot");
    session.GetEngine().RunUntil([] { return CurrentDrawPuzzle() && CurrentDrawPuzzle()->Level(); }, 120);
    long afterTwo = 0;
    for (int level = 1; level <= pOptions.levels; ++level) {
        // The level is set outright, so one that was not won does not hold back the next.
        PlayerData::Instance()->SetCurrentLevel(level);
        GameManager::Instance()->LoadGame();
        session.Step(3);
        PuzzleDrawPart* puzzle = CurrentDrawPuzzle();
        LevelDrawPart* drawLevel = puzzle ? puzzle->Level() : nullptr;
        // A level without a hint path is opened but not played; its memory still counts.
        if (drawLevel && drawLevel->mLrdTip) {
            std::vector<engine::Vec2> stroke;
            for (const engine::Vec3& p : drawLevel->mLrdTip->Positions())
                stroke.push_back(WorldToReference(p));
            session.PlayStroke(stroke);
            session.GetEngine().RunUntil([&] { return PlayerData::Instance()->CurrentLevel() == level + 1; }, 120);
        }
        if (level == 2) afterTwo = ReadResidentMemory().peakKb;
    }
    ReportMemory(pOut, "memory draw", pOptions.levels, afterTwo, ReadResidentMemory().peakKb);
}

// CPU time of the calling thread alone: sleep and work on other threads are left out, so values to
// be subtracted must be read on one thread. 2 s and 5000000 ns give 2005 ms.
double ThreadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double MonotonicSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Main-thread CPU time between consecutive ends of frames, each tagged with what the run was doing.
class FrameClock {
public:
    // The hook keeps this, so the clock must stay where it is and the engine must run no frame
    // after it is destroyed. Stage profiling is switched on just when a breakdown was asked for,
    // and the destructor turns it off.
    FrameClock(engine::Engine& pEngine, int pBreakdown) : mBreakdown(pBreakdown) {
        mLast = ThreadCpuMs();
        engine::FrameProfile::SetEnabled(mBreakdown > 0);
        pEngine.AddFrameHook([this] {
            double now = ThreadCpuMs();
            double wall = MonotonicSeconds();
            engine::FrameProfile::Stages stages = engine::FrameProfile::Take();
            // A frame gets the phase in force when it ends, and its wall time starts where the
            // last one ended, so no time falls between frames. The size before the push numbers
            // the frames from 0.
            if (mOn) mFrames.push_back({now - mLast, mPhase, std::move(stages), mFrames.size(), mLastWall, wall});
            // now was read before the bookkeeping above, so the hook's own cost goes to the next
            // frame.
            mLast = now;
            mLastWall = wall;
        });
    }
    ~FrameClock() { engine::FrameProfile::SetEnabled(false); }
    // Call this before the first frame that should count. It resets both clocks, so that set-up
    // done earlier is not charged to that frame; frames that ended before it are not recorded.
    void Start() {
        mOn = true;
        mLast = ThreadCpuMs();
        mLastWall = MonotonicSeconds();
    }
    void SetPhase(std::string pPhase) { mPhase = std::move(pPhase); }
    const std::string& Phase() const { return mPhase; }
    void Report(std::ostream& pOut, const std::string& pGame) const {
        if (mFrames.empty()) return;
        std::vector<double> sorted;
        for (auto& f : mFrames)
            sorted.push_back(f.ms);
        std::sort(sorted.begin(), sorted.end());
        auto over = [&](double pMs) {
            return std::count_if(sorted.begin(), sorted.end(), [&](double v) { return v > pMs; });
        };
        // With 200 frames this is index 198, the second longest. The median below takes the upper
        // of the two middle values when the count is even.
        double p99 = sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
        char line[256];
        std::snprintf(line, sizeof line,
                      "frames %s: %zu frames, longest %.2f ms, p99 %.2f ms, median %.2f ms, over 8 ms: %ld, over "
                      "16.7 ms: %ld\n",
                      pGame.c_str(), sorted.size(), sorted.back(), p99, sorted[sorted.size() / 2],
                      static_cast<long>(over(8)), static_cast<long>(over(16.7)));
        pOut << line;
        // Wall time per frame: what the main thread waited for (workers, the kernel) counts too.
        std::vector<double> walls;
        for (auto& f : mFrames)
            walls.push_back((f.endSeconds - f.startSeconds) * 1e3);
        std::sort(walls.begin(), walls.end());
        const double wallP99 = walls[std::min(walls.size() - 1, walls.size() * 99 / 100)];
        std::snprintf(line, sizeof line, "  wall: longest %.2f ms, p99 %.2f ms, median %.2f ms, over 8 ms: %ld\n",
                      walls.back(), wallP99, walls[walls.size() / 2],
                      static_cast<long>(std::count_if(walls.begin(), walls.end(), [](double v) { return v > 8; })));
        pOut << line;
        // Mean per phase, and the longest frames.
        struct PhaseSum {
            double total = 0, longest = 0;
            int frames = 0, over = 0, over8 = 0, over4 = 0;
        };
        std::map<std::string, PhaseSum> phases;
        for (auto& f : mFrames) {
            // A phase gets its entry from its first frame, so the mean below does not divide by
            // zero. The limits overlap: a frame of 20 ms counts over 4, over 8 and over 16.7.
            PhaseSum& sum = phases[f.phase];
            sum.total += f.ms;
            sum.longest = std::max(sum.longest, f.ms);
            sum.frames += 1;
            sum.over += f.ms > 16.7 ? 1 : 0;
            sum.over8 += f.ms > 8 ? 1 : 0;
            sum.over4 += f.ms > 4 ? 1 : 0;
        }
        for (auto& [phase, sum] : phases) {
            std::snprintf(
                line, sizeof line,
                "  %-8s mean %.2f ms, longest %.2f ms, over 4 ms: %d, over 8 ms: %d, over 16.7 ms: %d, over %d "
                "frames\n",
                phase.c_str(), sum.total / sum.frames, sum.longest, sum.over4, sum.over8, sum.over, sum.frames);
            pOut << line;
        }
        std::vector<Frame> longest = mFrames;
        std::sort(longest.begin(), longest.end(), [](const Frame& a, const Frame& b) { return a.ms > b.ms; });
        pOut << "  longest:";
        for (size_t i = 0; i < std::min<size_t>(6, longest.size()); ++i) {
            std::snprintf(line, sizeof line, " %.1f (%s)", longest[i].ms, longest[i].phase.c_str());
            pOut << line;
        }
        pOut << "\n";
        for (size_t i = 0; i < std::min<size_t>(static_cast<size_t>(mBreakdown), longest.size()); ++i)
            ReportStages(pOut, longest[i]);
    }

private:
    // The hook fills this by position, so the order of the fields must match its braces.
    struct Frame {
        double ms;
        std::string phase;
        engine::FrameProfile::Stages stages;
        size_t index;
        double startSeconds, endSeconds; // monotonic clock, to pick the frame's samples out of a profiler's record
    };
    // The frame's stages from the longest down, those of 0.2 ms or more (stages nest: a callback's time is also
    // in the engine step that ran it).
    static void ReportStages(std::ostream& pOut, const Frame& pFrame) {
        char line[256];
        std::snprintf(line, sizeof line, "  frame %zu (%s) %.2f ms, monotonic %.6f-%.6f s:", pFrame.index,
                      pFrame.phase.c_str(), pFrame.ms, pFrame.startSeconds, pFrame.endSeconds);
        pOut << line;
        engine::FrameProfile::Stages stages = pFrame.stages;
        std::sort(stages.begin(), stages.end(), [](auto& a, auto& b) { return a.second > b.second; });
        for (auto& [name, ms] : stages) {
            // The stages are in falling order, so the rest are shorter still.
            if (ms < 0.2) break;
            std::snprintf(line, sizeof line, "\n      %7.2f  %s", ms, name.c_str());
            pOut << line;
        }
        pOut << "\n";
    }
    int mBreakdown = 0;
    std::vector<Frame> mFrames;
    std::string mPhase = "boot";
    double mLast = 0;
    double mLastWall = 0;
    bool mOn = false;
};

// Runs pFrames frames; a full-screen ad that comes up meanwhile is closed as soon as its close button shows, as a
// player would, and its frames (phase "ad") do not count among pFrames.
void RunClosingAds(engine::Engine& pEngine, FrameClock& pClock, int pFrames) {
    const std::string phase = pClock.Phase();
    // 1800 frames for the whole call, or 30 seconds at 60 frames a second. Past that an overlay
    // that stays up is ignored and frames count again, so the loop can end.
    constexpr int kMostAdFrames = 60 * 30;
    int adFrames = 0;
    // The header has no increment because ad frames must not use up pFrames.
    for (int frame = 0; frame < pFrames && !pEngine.QuitRequested();) {
        DesktopSdk* sdk = ORVNativeInterfaceDesktop::Running();
        if (sdk && sdk->IsOverlayUp() && adFrames < kMostAdFrames) {
            pClock.SetPhase("ad");
            if (sdk->CloseOverlay()) continue;
            ++adFrames;
        } else {
            pClock.SetPhase(phase);
            ++frame;
        }
        // The phase is set before the step because the frame hook reads it when the frame ends.
        pEngine.Step();
    }
    pClock.SetPhase(phase);
}

// The result screen for a second, then continue to the next level as its button does.
void ResultThenContinue(engine::Engine& pEngine, FrameClock& pClock, int pLevel) {
    pClock.SetPhase("win");
    // pLevel must be the player's current level, since the win is seen as that level becoming
    // pLevel + 1.
    pEngine.RunUntil([&] { return PlayerData::Instance()->CurrentLevel() == pLevel + 1; }, 240);
    RunClosingAds(pEngine, pClock, 40); // the interstitial break and the result's appearance
    pClock.SetPhase("result");
    RunClosingAds(pEngine, pClock, 60);
    pClock.SetPhase("build");
    // LoadGame runs between frames, but the clock counts CPU time from one hook call to the next,
    // so its cost lands in the first of the two frames below. The phase stays "build" into the
    // caller's next frames, until the stroke.
    GameManager::Instance()->LoadGame();
    pEngine.RunFrames(2);
}

void FramesErase(const BenchOptions& pOptions, std::ostream& pOut) {
    HeadlessSession session(pOptions.assets, "erase");
    // Without a headless display no report is printed.
    if (!session.IsOpen()) return;
    engine::Engine& engine = session.GetEngine();
    RegisterGameScenes(engine, GameKind::Erase);
    FrameClock clock(engine, pOptions.breakdown);
    auto puzzle = [] { return dynamic_cast<PuzzleErasePart*>(GameManager::Instance()->CurrentGame.Get()); };
    // Started before the scene is loaded, so the cost of loading falls in the first "boot" frame.
    clock.Start();
    engine.Scenes().LoadSceneNow("Boot");
    engine.RunUntil([&] { return puzzle() && puzzle()->mLevel; }, 240);
    for (int level = 1; level <= pOptions.levels; ++level) {
        engine.RunFrames(3);
        PuzzleErasePart* current = puzzle();
        if (!current || !current->mLevel) break;
        // The level's cover: the first correct part (a decoy may come before it).
        engine::MaskEraser* card = nullptr;
        for (auto& part : current->mLevel->ErasableParts())
            if (part && part->IsCorrectPart()) {
                card = part->Card();
                break;
            }
        if (!card) break;
        clock.SetPhase("stroke");
        // Along the cover's own rows: a sweep of its bounds could reach a decoy beside it and fail the level.
        const float step = engine::MaskEraser::kBaseBrushDiameter * 0.4f;
        std::vector<float> peaks;
        PlayPartStroke(engine, *current, PixelsToReference(*card, PartSweep(card->Mask(), step, step)), false, peaks);
        ResultThenContinue(engine, clock, level);
    }
    clock.Report(pOut, "erase");
}

void FramesDraw(const BenchOptions& pOptions, std::ostream& pOut) {
    HeadlessSession session(pOptions.assets, "draw");
    if (!session.IsOpen()) return;
    engine::Engine& engine = session.GetEngine();
    RegisterGameScenes(engine, GameKind::Draw);
    FrameClock clock(engine, pOptions.breakdown);
    clock.Start();
    engine.Scenes().LoadSceneNow("Boot");
    engine.RunUntil([] { return CurrentDrawPuzzle() && CurrentDrawPuzzle()->Level(); }, 240);
    // Unlike MemoryDraw, this loop does not set the level: the next one is reached by winning this
    // one, so a level without a hint path ends the run. The frames gathered by then are still
    // reported.
    for (int level = 1; level <= pOptions.levels; ++level) {
        engine.RunFrames(3);
        PuzzleDrawPart* puzzle = CurrentDrawPuzzle();
        LevelDrawPart* drawLevel = puzzle ? puzzle->Level() : nullptr;
        if (!drawLevel || !drawLevel->mLrdTip) break;
        std::vector<engine::Vec2> stroke;
        for (const engine::Vec3& p : drawLevel->mLrdTip->Positions())
            stroke.push_back(WorldToReference(p));
        clock.SetPhase("stroke");
        session.PlayStroke(stroke);
        ResultThenContinue(engine, clock, level);
    }
    clock.Report(pOut, "draw");
}

} // namespace

// Linux gives these as lines such as "VmHWM: 2048 kB", where VmRSS is the present resident size
// and VmHWM its peak. Splitting on blanks leaves the colon in the key. If the file cannot be read,
// the struct keeps its initial values.
ResidentMemory ReadResidentMemory() {
    ResidentMemory memory;
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        std::istringstream fields(line);
        std::string key;
        long value = 0;
        fields >> key >> value;
        if (key == "VmRSS:") memory.currentKb = value;
        if (key == "VmHWM:") memory.peakKb = value;
    }
    return memory;
}

namespace {
// Each game in a process of its own, so that one game's figures are not the other's.
void ForEachGameInAChild(const BenchOptions& pOptions, std::ostream& pOut,
                         void (*pErase)(const BenchOptions&, std::ostream&),
                         void (*pDraw)(const BenchOptions&, std::ostream&)) {
    for (const char* game : {"erase", "draw"}) {
        // An empty name runs both games; a name that is neither runs none.
        if (!pOptions.game.empty() && pOptions.game != game) continue;
        // Text still buffered here would be copied into the child and could be written twice.
        pOut.flush();
        // The child writes to its own copy of pOut, so its text reaches the caller through a file
        // or terminal they share, not through a memory stream.
        pid_t child = fork();
        if (child == 0) {
            if (std::string(game) == "erase")
                pErase(pOptions, pOut);
            else
                pDraw(pOptions, pOut);
            pOut.flush();
            // _Exit skips the destructors and exit handlers copied from the parent, and with them
            // the flushing of streams, hence the flush above.
            std::_Exit(0);
        }
        int status = 0;
        // Waiting here keeps the games from running side by side and disturbing the figures. When
        // fork fails, the game is skipped.
        if (child > 0) waitpid(child, &status, 0);
    }
}
} // namespace

// The return value does not tell whether a child managed its run; that shows in the printed text.
int BenchMemory(const BenchOptions& pOptions, std::ostream& pOut) {
    ForEachGameInAChild(pOptions, pOut, MemoryErase, MemoryDraw);
    return 0;
}

int BenchFrames(const BenchOptions& pOptions, std::ostream& pOut) {
    ForEachGameInAChild(pOptions, pOut, FramesErase, FramesDraw);
    return 0;
}
