// UI text label: UTF-8 text in the element's rectangle, wrapped to its width, aligned, optionally bold or outlined.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"

namespace engine {

class Sprite;

// The font (Fonts: WenQuanYi Micro Hei, Latin and CJK) is sized in canvas units. Lines are broken at the
// reference scale (one pixel per unit), so a text wraps the same way on every screen, then rendered at the
// canvas's pixel scale. The rendered picture is cached until the text, size, style, width or screen scale change;
// colour changes need no new rendering (unless outlined). Lines beyond the rectangle's height still draw, up to the
// largest picture the renderer makes (kMaxTextPixels high); the lines below it are dropped.
class Text : public Graphic {
    QB_COMPONENT(Text, "Text")
public:
    enum class Alignment {
        UpperLeft = 0,
        UpperCenter,
        UpperRight,
        MiddleLeft,
        MiddleCenter,
        MiddleRight,
        LowerLeft,
        LowerCenter,
        LowerRight
    };

    // Largest side, in pixels, of a text's rendered picture.
    static constexpr long long kMaxTextPixels = 16384;

    const std::string& GetText() const { return mText; }
    // A text longer than kMaxTextBytes (engine/ui/TextLayout.h) is cut there, with an error in the log.
    void SetText(std::string pText);
    float FontSize() const { return mFontSize; }
    void SetFontSize(float pSize) { mFontSize = pSize < 1 ? 1 : pSize; }
    Alignment GetAlignment() const { return mAlignment; }
    void SetAlignment(Alignment pAlignment) { mAlignment = pAlignment; }
    // Wrap lines to the rectangle's width (on by default); off: lines break only at '\n'.
    bool Wrap() const { return mWrap; }
    void SetWrap(bool pWrap) { mWrap = pWrap; }
    bool Bold() const { return mBold; }
    void SetBold(bool pBold) { mBold = pBold; }
    float LineSpacing() const { return mLineSpacing; }
    void SetLineSpacing(float pSpacing) { mLineSpacing = pSpacing > 0 ? pSpacing : 1; }
    // An outline of pWidth canvas units around the glyphs (0: none).
    void SetOutline(Color pColor, float pWidth);
    float OutlineWidth() const { return mOutlineWidth; }
    // Shrink to fit: the text is drawn at the largest whole size from FontSize() down to MinFontSize() at which its
    // lines fit the rectangle (each line no wider, all lines no higher); at MinFontSize() it may still spill.
    bool ShrinkToFit() const { return mShrinkToFit; }
    void SetShrinkToFit(bool pShrink) { mShrinkToFit = pShrink; }
    float MinFontSize() const { return mMinFontSize; }
    void SetMinFontSize(float pSize) { mMinFontSize = pSize < 1 ? 1 : pSize; }
    // The size the text is laid out and drawn at: FontSize(), or less when shrinking to fit.
    float FittedFontSize();
    // Where the text's picture lay in its last draw, in the element's local units; none before a draw or when
    // nothing was drawn.
    std::optional<engine::Rect> DrawnRect() const { return mDrawnRect; }

    // Size the text needs in canvas units: the widest line without wrapping, and the height of the lines wrapped
    // to the current width.
    float PreferredWidth();
    float PreferredHeight();
    // The lines as broken for the current width.
    std::vector<std::string> Lines();

    // Renders the text's picture now for the scale its canvas draws it at (when it is not yet), so that the first
    // frame showing it finds it ready while the text, its size and colour stay as they are.
    void PrepareAhead();
    // Renders pText as this label would show it into the pictures kept for labels, leaving the label as it is: a
    // text it is likely to show later (a count set when it shows) then finds its picture ready.
    void PrepareAheadAs(const std::string& pText);

    void Draw(UiDrawContext& pContext) override;
    void Reflect(FieldVisitor& pVisitor) override;

private:
    struct Rendered {
        std::string key;
        std::shared_ptr<Sprite> sprite;
    };
    int WrapWidth();
    // Whether the text at pSize fits the rectangle.
    bool FitsAt(int pSize);
    // The inputs of the rendered picture, written into pKey.
    void RenderKey(float pScale, std::string& pKey);
    // Renders the picture for pScale pixels per canvas unit unless the one rendered last is for the same key.
    void RenderSprite(float pScale);

    std::string mText;
    float mFontSize = 40;
    Alignment mAlignment = Alignment::UpperLeft;
    bool mWrap = true;
    bool mBold = false;
    float mLineSpacing = 1;
    Color mOutlineColor = Color::Black();
    float mOutlineWidth = 0;
    bool mShrinkToFit = false;
    float mMinFontSize = 20;
    std::string mFitKey;
    float mFitSize = 0;
    std::optional<engine::Rect> mDrawnRect;
    Rendered mRendered;
};

} // namespace engine
