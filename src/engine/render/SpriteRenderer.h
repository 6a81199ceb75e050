// A sprite drawn in the world at its object's transform, centred on the object, tinted and optionally flipped.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Math.h"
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

    void DrawWorld(DrawTarget& pTarget, const Camera& pCamera) override;
    // Target pixels per sprite unit as the camera would draw the sprite now (0 without a sprite).
    float PixelsPerSpriteUnit(const Camera& pCamera);
    void Reflect(FieldVisitor& pVisitor) override;

private:
    std::shared_ptr<Sprite> mSprite;
    std::string mSpritePath;
    std::string mLoadedPath;
    Color mColor = Color::White();
    bool mFlipX = false;
    bool mFlipY = false;
};

} // namespace engine
