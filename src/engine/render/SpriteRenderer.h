// A sprite drawn in the world at its object's transform, centred on the object, tinted and optionally flipped.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/DrawTarget.h"
#include "engine/render/WorldRenderer.h"

namespace engine {

class Sprite;

// The sprite's world size is its size in canvas units divided by Sprite::kUnitsPerWorldUnit, times the scale.
class SpriteRenderer : public WorldRenderer {
    QB_COMPONENT(SpriteRenderer, "SpriteRenderer")
public:
    const std::shared_ptr<Sprite>& GetSprite();
    void SetSprite(std::shared_ptr<Sprite> pSprite);
    // Loads by resource path; a missing picture logs an error and leaves no sprite.
    void SetSpritePath(const std::string& pPath);
    Color GetColor() const { return mColor; }
    void SetColor(Color pColor) { mColor = pColor; }
    float Alpha() const { return mColor.a; }
    void SetAlpha(float pAlpha) { mColor.a = pAlpha; }
    bool FlipX() const { return mFlipX; }
    void SetFlipX(bool pFlip) { mFlipX = pFlip; }
    bool FlipY() const { return mFlipY; }
    void SetFlipY(bool pFlip) { mFlipY = pFlip; }
    // World-space size of the drawn sprite before the object's scale.
    Vec2 WorldSize();

    // Where a sprite that holds only part of a picture lies in it: the picture is frameWidth x frameHeight
    // pixels, frameSize canvas units, and transparent black outside box.
    struct PictureBox {
        PixelRect box;
        int frameWidth = 0, frameHeight = 0;
        Vec2 frameSize;
        // The whole picture as a sprite of its own, for the draws the part alone cannot give.
        std::function<std::shared_ptr<Sprite>()> whole;
    };
    // Shows the picture pBox describes through pPart, which holds the pixels of its box. Copied one pixel to one
    // (no flip, no turn) the part is drawn where its box lies, the very pixels the whole picture gives there;
    // otherwise pBox.whole is drawn. SetSprite ends it.
    void SetSpritePart(std::shared_ptr<Sprite> pPart, PictureBox pBox);
    bool ShowsPart() const { return mHasPart; }

    void DrawWorld(DrawTarget& pTarget, const Camera& pCamera) override;
    // A whole vector picture starts decoding the raster its draw will take.
    void DecodeAhead(const DrawTarget& pTarget, const Camera& pCamera) override;
    // Target pixels per sprite unit as the camera would draw the sprite now (0 without a sprite).
    float PixelsPerSpriteUnit(const Camera& pCamera);
    void Reflect(FieldVisitor& pVisitor) override;

private:
    // The size in canvas units the sprite is drawn at (the whole picture's, for a part).
    Vec2 DrawnSize();
    // The sprite's corners in the target and the raster scale its draw asks for.
    Quad TargetQuad(const DrawTarget& pTarget, const Camera& pCamera);
    float NeededScale(const Quad& pQuad);
    // The part's quad when the whole picture's quad copies it one pixel to one; false otherwise.
    bool PartQuad(const Quad& pWhole, Quad& pPart) const;

    std::shared_ptr<Sprite> mSprite;
    PictureBox mPart;
    bool mHasPart = false;
    std::string mSpritePath;
    std::string mLoadedPath;
    Color mColor = Color::White();
    bool mFlipX = false;
    bool mFlipY = false;
};

} // namespace engine
