#include "sdk/desktop/FlatNineSlice.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "engine/core/SceneObject.h"
#include "engine/core/TaskThreads.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace {
// Frames between asking for the nine-slice picture and taking it: a worker rasterises it meanwhile.
constexpr int kFramesToRasterise = 3;

// The nearest whole number when pValue is one (to a thousandth of a pixel).
bool WholePixels(float pValue, int& pOut) {
    const float rounded = std::round(pValue);
    if (std::fabs(pValue - rounded) > 1e-3f) return false;
    pOut = static_cast<int>(rounded);
    return true;
}
} // namespace

FlatNineSlice::FlatNineSlice(engine::Image& pImage) : mImage(&pImage), mSliced(pImage.GetSprite()) {}

FlatNineSlice::~FlatNineSlice() {
    if (mBuilding.valid()) mBuilding.wait();
    ReleaseHeldRaster();
}

void FlatNineSlice::ReleaseHeldRaster() {
    if (mHeldRaster) SDL_FreeSurface(mHeldRaster);
    mHeldRaster = nullptr;
}

bool FlatNineSlice::Measure(Layout& pLayout) {
    engine::Image* image = mImage.Get();
    engine::SceneObject* owner = image ? image->Owner() : nullptr;
    auto* rect = owner ? owner->GetComponent<engine::RectTransform>() : nullptr;
    engine::Canvas* canvas = owner ? engine::Canvas::RootOf(owner) : nullptr;
    if (!rect || !canvas || !canvas->DrawsAsOverlay() || !mSliced || !mSliced->IsVector()) return false;
    // Drawn grey, or given another picture since: drawn as it is.
    if (image->Gray() || (!mApplied && image->GetSprite() != mSliced)) return false;
    const engine::Sprite::Border b = image->SliceBorder();
    if (b.left <= 0 || b.right <= 0 || b.top <= 0 || b.bottom <= 0) return false;
    const engine::Rect r = rect->GetRect();
    const engine::Vec2 size = mSliced->Size();
    if (r.w <= 0 || r.h <= 0 || size.x <= 0 || size.y <= 0) return false;

    // Screen pixels per local unit, from the drawn corners (bottom-left, top-left, top-right, bottom-right): the
    // rectangle must lie straight, unturned and at the canvas's scale, with its corners on whole pixels.
    engine::Vec3 corners[4];
    rect->GetWorldCorners(corners);
    const float scale = canvas->ScaleFactor();
    const float scaleX = (corners[3].x - corners[0].x) / r.w, scaleY = (corners[1].y - corners[0].y) / r.h;
    if (std::fabs(scaleX - scale) > 1e-4f || std::fabs(scaleY - scale) > 1e-4f) return false;
    if (std::fabs(corners[0].y - corners[3].y) > 1e-3f || std::fabs(corners[0].x - corners[1].x) > 1e-3f) return false;
    int cornerX = 0, cornerY = 0;
    if (!WholePixels(corners[0].x, cornerX) || !WholePixels(corners[0].y, cornerY)) return false;

    // The parts as the image draws them: borders shrunk to fit, then each part's edges and texture coordinates.
    const engine::Sprite::Border fitted = b.FittedTo(r.w, r.h);
    const float left = fitted.left, right = fitted.right, bottom = fitted.bottom, top = fitted.top;
    const float xs[4] = {0, left, r.w - right, r.w};
    const float ysFromTop[4] = {0, top, r.h - bottom, r.h};
    for (int i = 0; i < 4; ++i)
        if (!WholePixels(xs[i] * scale, pLayout.columns[i]) || !WholePixels(ysFromTop[i] * scale, pLayout.rows[i]))
            return false;
    for (int i = 0; i < 3; ++i)
        if (pLayout.columns[i + 1] <= pLayout.columns[i] || pLayout.rows[i + 1] <= pLayout.rows[i]) return false;
    pLayout.width = pLayout.columns[3];
    pLayout.height = pLayout.rows[3];
    pLayout.fillCenter = image->FillCenter();
    pLayout.rasterScale = std::max(scale * r.w / std::max(size.x, 1e-3f), scale * r.h / std::max(size.y, 1e-3f));

    // The picture's size at that scale, as the sprite rasterises it, and the texture coordinates of the edges.
    const int texWidth = std::clamp(static_cast<int>(std::lround(size.x * pLayout.rasterScale)), 1, 8192);
    const int texHeight = std::clamp(static_cast<int>(std::lround(size.y * pLayout.rasterScale)), 1, 8192);
    const float us[4] = {0, b.left / size.x, 1 - b.right / size.x, 1};
    const float vsFromTop[4] = {0, b.top / size.y, 1 - b.bottom / size.y, 1};
    for (int i = 0; i < 4; ++i) {
        pLayout.sourceX[i] = static_cast<int>(std::lround(us[i] * texWidth));
        pLayout.sourceY[i] = static_cast<int>(std::lround(vsFromTop[i] * texHeight));
    }
    for (int i = 0; i < 3; ++i)
        if (pLayout.sourceX[i + 1] <= pLayout.sourceX[i] || pLayout.sourceY[i + 1] <= pLayout.sourceY[i]) return false;
    return true;
}

std::vector<uint32_t> FlatNineSlice::Flatten(const Layout& pLayout, const uint32_t* pPixels, int pWidth, int pHeight) {
    std::vector<uint32_t> flat(static_cast<size_t>(pLayout.width) * pLayout.height, 0);
    const int pitch = pWidth * static_cast<int>(sizeof(uint32_t));
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !pLayout.fillCenter) continue;
            const SDL_Rect source{pLayout.sourceX[i], pLayout.sourceY[j], pLayout.sourceX[i + 1] - pLayout.sourceX[i],
                                  pLayout.sourceY[j + 1] - pLayout.sourceY[j]};
            const int x = pLayout.columns[i], y = pLayout.rows[j];
            const int w = pLayout.columns[i + 1] - x, h = pLayout.rows[j + 1] - y;
            if (source.x + source.w > pWidth || source.y + source.h > pHeight) continue;
            uint32_t* to = flat.data() + static_cast<size_t>(y) * pLayout.width + x;
            if (w == source.w && h == source.h) {
                // Drawn unscaled: the picture's own pixels.
                for (int row = 0; row < h; ++row)
                    std::memcpy(to + static_cast<size_t>(row) * pLayout.width,
                                pPixels + static_cast<size_t>(source.y + row) * pWidth + source.x,
                                w * sizeof(uint32_t));
                continue;
            }
            // A scaled part is stretched as a scaled copy stretches it: bilinear, over the picture up to the part's
            // far edges, into a picture of the drawn size.
            SDL_Surface* from =
                SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(pPixels), source.x + source.w,
                                                   source.y + source.h, 32, pitch, SDL_PIXELFORMAT_ARGB8888);
            SDL_Surface* into = SDL_CreateRGBSurfaceWithFormatFrom(
                to, w, h, 32, pLayout.width * static_cast<int>(sizeof(uint32_t)), SDL_PIXELFORMAT_ARGB8888);
            SDL_Rect region = source;
            if (from && into) SDL_SoftStretchLinear(from, &region, into, nullptr);
            SDL_FreeSurface(from);
            SDL_FreeSurface(into);
        }
    return flat;
}

void FlatNineSlice::Prepare() {
    engine::Image* image = mImage.Get();
    if (!image || !mSliced) return;
    Layout layout;
    switch (mStep) {
    case Step::Idle:
        mFlattenable = Measure(layout);
        mLastMeasured = true;
        if (!mFlattenable || (mFlat && layout == mLayout)) return;
        mLayout = layout;
        mSliced->PrepareAsync(layout.rasterScale);
        mStep = Step::Asked;
        mFramesAsked = 0;
        return;
    case Step::Asked: {
        if (++mFramesAsked < kFramesToRasterise) return;
        if (!Measure(layout) || !(layout == mLayout)) {
            mStep = Step::Idle;
            return;
        }
        const SDL_Surface* raster = mSliced->RasterFor(layout.rasterScale);
        if (!raster || raster->pitch != raster->w * static_cast<int>(sizeof(uint32_t))) {
            mStep = Step::Idle;
            mSliced.reset(); // nothing to flatten: drawn as it is
            return;
        }
        // The worker reads the picture's pixels where they are: the raster is held (SDL's reference count) until
        // the copy is taken in, and a nine-slice picture's pixels are never written after it is made.
        ReleaseHeldRaster();
        mHeldRaster = const_cast<SDL_Surface*>(raster);
        ++mHeldRaster->refcount;
        const auto* pixels = static_cast<const uint32_t*>(raster->pixels);
        const int width = raster->w, height = raster->h;
        std::string name = mSliced->Name() + " (flat)";
        mBuilding = engine::TaskThreads::Run([layout, pixels, width, height, name = std::move(name)] {
            std::vector<uint32_t> flat = Flatten(layout, pixels, width, height);
            auto sprite = engine::Sprite::FromPixels(layout.width, layout.height, flat.data(), name);
            if (sprite) sprite->MeasurePixels();
            return sprite;
        });
        mStep = Step::Building;
        return;
    }
    case Step::Building:
        if (mBuilding.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
        ReleaseHeldRaster();
        if (auto flat = mBuilding.get()) {
            if (mApplied) Restore();
            mFlat = std::move(flat);
            mFlat->SetSize({static_cast<float>(mLayout.width), static_cast<float>(mLayout.height)});
        }
        mStep = Step::Idle;
        return;
    }
}

bool FlatNineSlice::Apply() {
    engine::Image* image = mImage.Get();
    if (!image || !mFlat) return false;
    Layout layout;
    if (mApplied) Restore();
    if (!Measure(layout) || !(layout == mLayout)) return false;
    image->SetSprite(mFlat);
    image->SetType(engine::Image::Type::Simple);
    mApplied = true;
    return true;
}

void FlatNineSlice::Restore() {
    engine::Image* image = mImage.Get();
    if (!mApplied || !image) return;
    image->SetSprite(mSliced);
    image->SetType(engine::Image::Type::Sliced);
    mApplied = false;
}
