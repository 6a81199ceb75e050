// A nine-slice image drawn from one picture of its drawn size, made on a worker ahead of its first frame.
#pragma once

#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/Sprite.h"

namespace engine {
class Image;
} // namespace engine

// A nine-slice image on a screen-space canvas draws nine stretched parts of its picture, each resampled in the frame
// it first shows in. This puts the same pixels together once, on a worker: each part stretched to its drawn size
// and placed where it is drawn (the parts do not overlap, so blending the whole picture gives every pixel what
// blending its part gave). Only a layout whose part edges fall on whole pixels is flattened; any other is drawn as
// it is. Main thread only; an image destroyed meanwhile is passed over.
class FlatNineSlice {
public:
    explicit FlatNineSlice(engine::Image& pImage);
    ~FlatNineSlice();
    FlatNineSlice(const FlatNineSlice&) = delete;
    FlatNineSlice& operator=(const FlatNineSlice&) = delete;

    // One step ahead of the image's next show: asks for its picture, then puts the flat copy together on a worker,
    // then takes it in. Cheap once done, and again while the layout stays.
    void Prepare();
    // Before the image shows: draws it from its flat copy when that fits the layout now, else as a nine-slice.
    // True when the flat copy is used.
    bool Apply();
    // Draws the image as the nine-slice it was made as.
    void Restore();
    bool IsReady() const { return mFlat != nullptr; }
    // Ready, or found at the last step to be a layout that is drawn as it is.
    bool IsSettled() const { return IsReady() || (mStep == Step::Idle && mLastMeasured && !mFlattenable); }

    // The layout in whole pixels: where the parts are drawn and what each takes from the picture.
    struct Layout {
        float rasterScale = 0;
        int width = 0, height = 0;            // the drawn size in pixels
        int columns[4] = {}, rows[4] = {};    // part edges in pixels, from the top-left
        int sourceX[4] = {}, sourceY[4] = {}; // part edges in the picture's pixels
        bool fillCenter = true;
        bool operator==(const Layout&) const = default;
    };
    // Puts the parts of a picture (pPixels, pWidth x pHeight, rows top first) together as the layout draws them.
    static std::vector<uint32_t> Flatten(const Layout& pLayout, const uint32_t* pPixels, int pWidth, int pHeight);

private:
    // The image's current layout; false when it cannot be flattened.
    bool Measure(Layout& pLayout);
    void ReleaseHeldRaster();

    engine::Ref<engine::Image> mImage;
    std::shared_ptr<engine::Sprite> mSliced; // the nine-slice picture
    enum class Step { Idle, Asked, Building };
    Step mStep = Step::Idle;
    int mFramesAsked = 0;
    Layout mLayout; // of the copy being built or built
    std::future<std::shared_ptr<engine::Sprite>> mBuilding;
    SDL_Surface* mHeldRaster = nullptr; // the picture's raster the worker reads
    std::shared_ptr<engine::Sprite> mFlat;
    bool mApplied = false;
    bool mLastMeasured = false, mFlattenable = false;
};
