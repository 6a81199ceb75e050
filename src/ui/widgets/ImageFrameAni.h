// Frame-by-frame animation of the image on its object: one picture after another at a frame rate, looping.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"

// At most one frame advances per screen frame (the overshoot of the timer is dropped), so on a display slower than
// the frame rate the animation plays slower than its rate.
class ImageFrameAni : public engine::Component {
    QB_COMPONENT(ImageFrameAni, "ImageFrameAni")
public:
    std::vector<std::shared_ptr<engine::Sprite>> mSprFrames;
    int mFrameRate = 30;
    bool mIsPlaying = true;

    // Loads the frames by resource path (a missing picture is logged and left out).
    void SetFramePaths(const std::vector<std::string>& pPaths);
    int CurrentIndex() const { return mCurIndex; }

    // The frames are written as their resource paths.
    void Reflect(engine::FieldVisitor& pVisitor) override;

protected:
    void Start() override;
    void Update() override;

private:
    void ShowFrame();

    engine::Ref<engine::Image> mImg;
    int mCurIndex = 0;
    float mDelta = 0;
    float mTimer = 0;
};
