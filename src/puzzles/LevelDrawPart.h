// The root of a draw level object: unsolved and solved pictures, hint line, hit points, guide, draw colour.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/LineRenderer.h"

class LevelDrawPart : public engine::Component {
    QB_COMPONENT(LevelDrawPart, "LevelDrawPart")
public:
    // The hit point's picture: a white disc that the configured colour tints.
    static constexpr const char* kHitPointSprite = "Image/UI/HitPoint";
    // Every how many recorded points the editor places a hit point.
    static constexpr int kPointStride = 8;

    engine::Color mDrawColor{1, 0, 0, 1};
    engine::Ref<engine::SceneObject> mGobIdle;
    engine::Ref<engine::SceneObject> mGobWin;
    engine::Ref<engine::SceneObject> mGobGuide;
    engine::Ref<engine::SceneObject> mCtnDrawPath;
    engine::Ref<engine::LineRenderer> mLrdTip;
    float mTipLength = 0;
    std::vector<engine::Ref<engine::SceneObject>> mDrawPath;

    engine::Color DrawColor() const { return mDrawColor; }
    float TipLength() const { return mTipLength; }
    const std::vector<engine::Ref<engine::SceneObject>>& DrawPath() const { return mDrawPath; }

    void ShowWin(bool pShow);
    void ShowGuide(bool pShow);
    void ShowTip(bool pShow);
    // Fades the hint line's material alpha to 0 and back, for ever.
    void BlinkTip();
    // Activates every hit point again.
    void ShowPath();
    // Editor preview: the solved picture blinks over the unsolved one.
    void ViewWin();
    void ResetWinAlpha();
    // Editor: the stroke's points become the hint line, the hint length and the hit points.
    void SetLevelTip(const std::vector<engine::Vec3>& pLinePositions);
    // A hit point named "Points_" + pIndex at the world point pPos.
    engine::SceneObject* CreatePoint(int pIndex, engine::Vec3 pPos);

    void Reflect(engine::FieldVisitor& pVisitor) override;

protected:
    void Awake() override;

private:
    // Sizes, colours and collider radius of a hit point from the game configuration.
    static void StylePoint(engine::SceneObject* pPoint);
};
