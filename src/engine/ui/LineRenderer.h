// A polyline through world points, drawn as a UI element: width, colours from start to end, a material colour.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"

namespace engine {

class DrawTarget;

// The points are world positions (under a camera canvas: the camera's world; under an overlay: screen pixels),
// whatever the element's own rectangle; the width is in the same world units. The line draws in the canvas's
// hierarchy order, so it can lie over pictures of the same canvas and under later elements. A vertex's colour is
// the start colour blended to the end colour by the distance along the line, times the material colour, the
// graphic's colour and the enclosing alpha groups. Joins are mitred (round at sharp turns), ends are round; a
// single point draws a dot. It is no pointer target unless asked.
class LineRenderer : public Graphic {
    QB_COMPONENT(LineRenderer, "LineRenderer")
public:
    LineRenderer();
    ~LineRenderer() override;

    int PositionCount() const { return static_cast<int>(mPositions.size()); }
    // Grows with copies of the last point (or the origin), or drops points from the end.
    void SetPositionCount(int pCount);
    Vec3 GetPosition(int pIndex) const;
    // Ignored outside 0..PositionCount()-1.
    void SetPosition(int pIndex, Vec3 pPosition);
    const std::vector<Vec3>& Positions() const { return mPositions; }
    void SetPositions(std::vector<Vec3> pPositions) { mPositions = std::move(pPositions); }

    float Width() const { return mWidth; }
    void SetWidth(float pWidth) { mWidth = pWidth > 0 ? pWidth : 0; }
    Color StartColor() const { return mStartColor; }
    void SetStartColor(Color pColor) { mStartColor = pColor; }
    Color EndColor() const { return mEndColor; }
    void SetEndColor(Color pColor) { mEndColor = pColor; }
    // The material's tint; its alpha fades the whole line (the hint line blinks this way).
    Color MaterialColor() const { return mMaterialColor; }
    void SetMaterialColor(Color pColor) { mMaterialColor = pColor; }

    // Length of the polyline in world units.
    float Length() const;

    void Draw(UiDrawContext& pContext) override;
    void Reflect(FieldVisitor& pVisitor) override;

private:
    // An opaque line of one colour keeps what it has drawn in a layer and draws only its newest segments, so a
    // growing stroke costs the same each frame.
    struct Layer;
    bool DrawWithLayer(UiDrawContext& pContext, Color pColor, float pHalfWidth);
    // A layer of the target's size for this line, taken from the spare ones or made; false when none can be made.
    bool HoldLayer(const DrawTarget& pTarget);
    // Draws the layer's pixels over the whole target (nothing where it holds none).
    void DrawLayerPixels(DrawTarget& pTarget);

    std::vector<Vec3> mPositions;
    // A copy (a cloned line) starts without a layer. A released layer is cleared and kept for the next line that
    // needs one of its size (a level's new line), so a frame-sized layer is made once, not once a line.
    struct LayerSlot {
        std::unique_ptr<Layer> layer;
        LayerSlot();
        ~LayerSlot();
        LayerSlot(const LayerSlot&);
        LayerSlot& operator=(const LayerSlot&);
        // Hands the layer (cleared) to the spare ones.
        void Release();
        // Cleared layers no line holds, newest last.
        static std::vector<std::unique_ptr<Layer>>& Spares();
    };
    LayerSlot mLayer;
    size_t mLastDrawnCount = 0; // positions at the last draw
    bool mIdleSeen = false;     // drawn without points while holding no layer
    uint64_t mIdleFrame = 0;    // the frame that was first
    float mWidth = 0.1f;
    Color mStartColor = Color::White();
    Color mEndColor = Color::White();
    Color mMaterialColor = Color::White();
};

} // namespace engine
