/*
 * Plays a list of sprites in a loop on the Image of its own object. Start finds the image, checks
 * the settings and works out the seconds per frame; Update counts that time down and ShowFrame
 * puts up the current sprite.
 */
#include "ui/widgets/ImageFrameAni.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

void ImageFrameAni::SetFramePaths(const std::vector<std::string>& pPaths) {
    mSprFrames.clear();
    for (const std::string& path : pPaths)
        if (auto sprite = engine::Sprite::Load(path)) mSprFrames.push_back(std::move(sprite));
}

void ImageFrameAni::Reflect(engine::FieldVisitor& pVisitor) {
    std::vector<std::string> paths;
    for (const auto& sprite : mSprFrames)
        paths.push_back(sprite ? sprite->Name() : std::string());
    // The frames are loaded again only if the visitor changed the list, so a visitor that merely
    // reads leaves the loaded sprites alone.
    const std::vector<std::string> before = paths;
    pVisitor.Field("mSprFrames", paths);
    if (paths != before) SetFramePaths(paths);
    pVisitor.Field("mFrameRate", mFrameRate);
    pVisitor.Field("mIsPlaying", mIsPlaying);
}

void ImageFrameAni::Start() {
    mImg = Owner()->GetComponent<engine::Image>();
    if (!mImg) engine::Log::Error("ImageFrameAni on " + Owner()->Name() + " has no Image");
    if (mSprFrames.empty()) engine::Log::Error("ImageFrameAni on " + Owner()->Name() + " has no frames");
    if (mFrameRate <= 0) {
        // A rate of 0 or less would never advance: the first frame stays.
        engine::Log::Error("ImageFrameAni on " + Owner()->Name() + " has a frame rate of " +
                           std::to_string(mFrameRate));
        mIsPlaying = false;
    }
    mCurIndex = 0;
    // Worked out once: 30 frames per second give about 0.033 s. Changing mFrameRate after Start
    // therefore does not alter the speed.
    mDelta = mFrameRate > 0 ? 1.0f / static_cast<float>(mFrameRate) : 0.0f;
    mTimer = mDelta;
    ShowFrame();
}

void ImageFrameAni::Update() {
    if (mSprFrames.empty() || !mIsPlaying) return;
    mTimer -= engine::Time::DeltaTime();
    if (mTimer > 0) return;
    // The modulo loops the animation and also brings the index back into range if SetFramePaths
    // has put in a shorter list: index 7 with 3 frames gives 8 % 3 = 2.
    mCurIndex = (mCurIndex + 1) % static_cast<int>(mSprFrames.size());
    ShowFrame();
    mTimer = mDelta;
}

void ImageFrameAni::ShowFrame() {
    if (mSprFrames.empty()) return;
    if (mCurIndex >= static_cast<int>(mSprFrames.size())) mCurIndex = 0;
    if (auto* image = mImg.Get()) image->SetSprite(mSprFrames[static_cast<size_t>(mCurIndex)]);
}
