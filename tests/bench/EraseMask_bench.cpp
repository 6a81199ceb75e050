// Erase mask cost on a 1080x1080 picture: one pointer move (a 60-pixel segment with a 120-pixel brush) with
// the incremental progress update and the dirty-rectangle copy, and its parts.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "engine/erase/EraseMask.h"
#include "engine/erase/EraseProgress.h"

namespace {

using engine::EraseMask;
using engine::Vec2;

constexpr int kSide = 1080;
constexpr float kBrush = 120;
constexpr float kMove = 60;

// Opaque picture with a transparent 40-pixel frame, as erasable cover pictures usually have.
std::vector<uint32_t> MakePicture() {
    std::vector<uint32_t> pixels(kSide * kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            bool inside = x >= 40 && y >= 40 && x < kSide - 40 && y < kSide - 40;
            pixels[y * kSide + x] =
                engine::PackPixel({uint8_t(x), uint8_t(y), 90, uint8_t(inside ? 255 : 0)}, engine::PixelLayout::Rgba32);
        }
    return pixels;
}

// A cover as most levels have one: opaque over a box of about 11 % of the picture, off its centre, transparent
// black around it.
constexpr engine::PixelRect kCoverBox{430, 310, 360, 360};
std::vector<uint32_t> MakeCover() {
    std::vector<uint32_t> pixels(kSide * kSide);
    for (int y = kCoverBox.y; y < kCoverBox.y + kCoverBox.h; ++y)
        for (int x = kCoverBox.x; x < kCoverBox.x + kCoverBox.w; ++x)
            pixels[y * kSide + x] = engine::PackPixel({uint8_t(x), uint8_t(y), 90, 255}, engine::PixelLayout::Rgba32);
    return pixels;
}

// A serpentine pointer path over a square of the picture (the whole of it unless told) in 60-pixel moves. Every
// pass flips the mode, so each move changes fresh pixels (erasing what the last pass restored, or the reverse)
// instead of rubbing erased ground.
class PointerPath {
public:
    explicit PointerPath(EraseMask& pMask, engine::PixelRect pArea = {0, 0, kSide, kSide})
        : mMask(pMask), mArea(pArea) {
        Start();
    }

    void Move() {
        mPoint = Next();
        if (mPoint.y > mArea.y + mArea.h) {
            mMask.EndStroke();
            mMask.SetMode(mMask.Mode() == engine::MaskMode::Erase ? engine::MaskMode::Restore
                                                                  : engine::MaskMode::Erase);
            Start();
            return;
        }
        mMask.ContinueStroke(mPoint);
    }

private:
    void Start() {
        mPoint = {static_cast<float>(mArea.x), mArea.y + kBrush * 0.5f};
        mRight = true;
        mDown = 0;
        mMask.BeginStroke(mPoint);
    }
    Vec2 Next() {
        if (mDown > 0) { // stepping down one brush height between rows
            --mDown;
            return {mPoint.x, mPoint.y + kMove};
        }
        float x = mPoint.x + (mRight ? kMove : -kMove);
        if (x < mArea.x || x > mArea.x + mArea.w) {
            mRight = !mRight;
            mDown = static_cast<int>(kBrush / kMove) - 1;
            return {mPoint.x, mPoint.y + kMove};
        }
        return {x, mPoint.y};
    }

    EraseMask& mMask;
    engine::PixelRect mArea;
    Vec2 mPoint;
    bool mRight = true;
    int mDown = 0;
};

struct Setup {
    Setup() : pixels(MakePicture()), mask(engine::PixelView{pixels.data(), kSide, kSide, 0}) {
        mask.SetBrushSize(kBrush);
        progress.SetHasAlpha(true);
        progress.SetMask(&mask);
        progress.Init();
        progress.OnProgress.Subscribe([this](float pValue) { lastProgress = pValue; });
        mask.TakeDirtyRect();
    }
    std::vector<uint32_t> pixels;
    EraseMask mask;
    engine::EraseProgress progress;
    float lastProgress = 0;
    std::vector<uint32_t> upload;
};

// What one pointer move costs the game: stamps, progress, and the changed pixels copied into the masked
// picture's frame, as the erasable picture does into its sprite before the upload of the changed rectangle.
// Argument 0: the whole dirty rectangle copied (the baseline); 1: each row's changed span, its alpha bytes only;
// 2: the same over a cover whose mask keeps only its visible box, the pointer rubbing that box, into a whole-picture
// copy; 3: the same into a copy of the visible box only, as the erasable picture keeps it.
void BM_PointerMoveStampProgressAndCopy(benchmark::State& state) {
    const bool box = state.range(0) >= 2;
    Setup s;
    std::vector<uint32_t> cover;
    if (box) {
        cover = MakeCover();
        s.mask.SetPicture(engine::PixelView{cover.data(), kSide, kSide, 0}, engine::MaskExtent::VisibleBox);
        s.mask.TakeDirtyRect();
    }
    PointerPath path(s.mask, s.mask.StoredRect());
    const engine::PixelRect area = state.range(0) == 3 ? s.mask.StoredRect() : s.mask.Bounds();
    std::vector<uint32_t> frame(static_cast<size_t>(area.w) * area.h);
    s.mask.CopyMaskedPixels(area, frame.data(), area.w * 4);
    const bool spans = state.range(0) >= 1;
    int64_t uploaded = 0;
    for (auto _ : state) {
        path.Move();
        engine::PixelRect dirty;
        if (spans) {
            dirty = s.mask.TakeDirtySpans(frame.data(), area.w * 4, area);
        } else {
            dirty = s.mask.TakeDirtyRect();
            s.mask.CopyMaskedPixels(dirty, frame.data() + static_cast<size_t>(dirty.y) * kSide + dirty.x, kSide * 4);
        }
        uploaded += static_cast<int64_t>(dirty.w) * dirty.h;
        benchmark::DoNotOptimize(frame.data());
        benchmark::DoNotOptimize(s.lastProgress);
    }
    state.counters["upload_px"] = benchmark::Counter(static_cast<double>(uploaded) / state.iterations());
}
BENCHMARK(BM_PointerMoveStampProgressAndCopy)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// The stamps alone (no progress listener, no copy), to tell the parts apart.
void BM_PointerMoveStampOnly(benchmark::State& state) {
    std::vector<uint32_t> pixels = MakePicture();
    EraseMask mask(engine::PixelView{pixels.data(), kSide, kSide, 0});
    mask.SetBrushSize(kBrush);
    PointerPath path(mask);
    for (auto _ : state) {
        path.Move();
        benchmark::DoNotOptimize(mask.MaskData());
    }
}
BENCHMARK(BM_PointerMoveStampOnly)->Repetitions(9)->ReportAggregatesOnly(true);

// One naive pass over the whole mask counting the pixels under the cut-off, as a measure that recounts every
// frame would.
int NaiveErasedCount(const uint8_t* pMask, const uint32_t* pPicture) {
    const unsigned cutOff = 85; // 0.33 of 255, rounded up
    int counted = 0, erased = 0;
    for (int i = 0; i < kSide * kSide; ++i) {
        unsigned alpha = pPicture[i] >> 24;
        counted += alpha >= cutOff;
        erased += alpha >= cutOff && alpha * pMask[i] < cutOff * 255;
    }
    benchmark::DoNotOptimize(counted);
    return erased;
}

// The baseline of the move above (goal: a move at least 100x cheaper).
void BM_NaiveFullMaskScan(benchmark::State& state) {
    Setup s;
    PointerPath path(s.mask);
    for (int i = 0; i < 40; ++i)
        path.Move();
    for (auto _ : state)
        benchmark::DoNotOptimize(NaiveErasedCount(s.mask.MaskData(), s.pixels.data()));
}
BENCHMARK(BM_NaiveFullMaskScan)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The game's move (argument 3 above) and the naive scan taken in turns, so that both see the same machine
// speed: each iteration times 50 moves and then one scan. Reports both and how many moves one scan costs.
void BM_PointerMoveAgainstNaiveScan(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    Setup s;
    std::vector<uint32_t> cover = MakeCover();
    EraseMask coverMask;
    coverMask.SetBrushSize(kBrush);
    coverMask.SetPicture(engine::PixelView{cover.data(), kSide, kSide, 0}, engine::MaskExtent::VisibleBox);
    engine::EraseProgress progress;
    progress.SetHasAlpha(true);
    progress.SetMask(&coverMask);
    progress.Init();
    float lastProgress = 0;
    progress.OnProgress.Subscribe([&](float pValue) { lastProgress = pValue; });
    coverMask.TakeDirtyRect();
    PointerPath path(coverMask, coverMask.StoredRect());
    const engine::PixelRect area = coverMask.StoredRect();
    std::vector<uint32_t> frame(static_cast<size_t>(area.w) * area.h);
    coverMask.CopyMaskedPixels(area, frame.data(), area.w * 4);
    PointerPath scanPath(s.mask);
    for (int i = 0; i < 40; ++i)
        scanPath.Move();

    constexpr int kMoves = 50;
    Clock::duration moves{}, scans{};
    for (auto _ : state) {
        const auto start = Clock::now();
        for (int i = 0; i < kMoves; ++i) {
            path.Move();
            coverMask.TakeDirtySpans(frame.data(), area.w * 4, area);
            benchmark::DoNotOptimize(frame.data());
            benchmark::DoNotOptimize(lastProgress);
        }
        const auto middle = Clock::now();
        benchmark::DoNotOptimize(NaiveErasedCount(s.mask.MaskData(), s.pixels.data()));
        scans += Clock::now() - middle;
        moves += middle - start;
    }
    const double moveUs = std::chrono::duration<double, std::micro>(moves).count() / (state.iterations() * kMoves);
    const double scanUs = std::chrono::duration<double, std::micro>(scans).count() / state.iterations();
    state.counters["move_us"] = moveUs;
    state.counters["scan_us"] = scanUs;
    state.counters["scan_per_move"] = scanUs / moveUs;
}
BENCHMARK(BM_PointerMoveAgainstNaiveScan)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A whole-picture reset with its progress recount (what a failed stroke's reset costs), and the full upload.
void BM_ResetRecountAndFullCopy(benchmark::State& state) {
    Setup s;
    for (auto _ : state) {
        s.mask.Reset();
        s.mask.TakeDirtyPixels(s.upload);
        benchmark::DoNotOptimize(s.upload.data());
    }
}
BENCHMARK(BM_ResetRecountAndFullCopy)->Unit(benchmark::kMillisecond);

// Setting up an erasable part: the mask over a 1080x1080 cover picture whose drawing fills the middle third, with
// its progress counted. Argument 0: the whole picture kept (the baseline); 1: only its visible box.
void BM_EraseMaskSetup(benchmark::State& state) {
    std::vector<uint32_t> pixels(static_cast<size_t>(kSide) * kSide, 0);
    for (int y = 360; y < 720; ++y)
        for (int x = 300; x < 780; ++x)
            pixels[y * kSide + x] = engine::PackPixel({uint8_t(x), uint8_t(y), 90, 255}, engine::PixelLayout::Argb8888);
    const engine::PixelView view{pixels.data(), kSide, kSide, 0, engine::PixelLayout::Argb8888};
    const engine::MaskExtent extent = state.range(0) == 1 ? engine::MaskExtent::VisibleBox : engine::MaskExtent::Whole;
    for (auto _ : state) {
        EraseMask mask;
        mask.SetPicture(view, extent);
        engine::EraseProgress progress;
        progress.SetMask(&mask);
        progress.Init();
        benchmark::DoNotOptimize(progress.CountedPixels());
    }
}
BENCHMARK(BM_EraseMaskSetup)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
