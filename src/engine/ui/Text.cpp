/*
 * Turns a string into one picture and draws it as a textured quad. The text is fitted and broken
 * into lines at the unscaled font size, each line is rendered with SDL_ttf at the canvas's pixel
 * scale, and the lines are blended into one surface that becomes a sprite. A key string built from
 * the inputs decides whether the label's last picture still holds, then whether TextRasterCache
 * has one, before anything is rendered. Setters therefore invalidate nothing, and a new property
 * that alters the pixels must be added to RenderKey. The PrepareAhead calls run the same path as
 * Draw without drawing.
 */
#include "engine/ui/Text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

#include "engine/core/FrameProfile.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Fonts.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/TextRasterCache.h"
#include "engine/ui/UiDrawContext.h"

namespace engine {

namespace {
// The returned function holds the bare font pointer, so it is used only while that font is at
// hand. The copy into a string is needed because SDL_ttf wants a terminated string, which a
// string_view does not promise.
TextMeasure MeasureWith(TTF_Font* pFont) {
    return [pFont](std::string_view pText) {
        if (pText.empty()) return 0;
        std::string text(pText);
        int w = 0, h = 0;
        TTF_SizeUTF8(pFont, text.c_str(), &w, &h);
        return w;
    };
}

Uint8 ToByte(float v) { return static_cast<Uint8>(std::lround(Clamp01(v) * 255.0f)); }

// Appends pValue's shortest decimal form and pSeparator to pKey, without a temporary string.
template <class T> void AppendNumber(std::string& pKey, T pValue, char pSeparator) {
    char digits[32];
    auto end = std::to_chars(digits, digits + sizeof(digits), pValue).ptr;
    pKey.append(digits, end);
    // The separator keeps neighbouring numbers apart: 1 then 23 and 12 then 3 would otherwise both
    // read 123 and give equal keys.
    pKey += pSeparator;
}

// Straight-alpha "source over" of one ARGB8888 surface onto another.
void BlendOver(SDL_Surface* pDst, SDL_Surface* pSrc, long long pX, long long pY) {
    // Pixels outside the destination are skipped, so the source may lie partly or wholly beyond
    // its edges. Rows are reached by pitch, in bytes, because a surface may pad them.
    for (int y = 0; y < pSrc->h; ++y) {
        long long dy = pY + y;
        if (dy < 0 || dy >= pDst->h) continue;
        auto* src = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(pSrc->pixels) +
                                                      static_cast<ptrdiff_t>(y) * pSrc->pitch);
        auto* dst =
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pDst->pixels) + static_cast<ptrdiff_t>(dy) * pDst->pitch);
        for (int x = 0; x < pSrc->w; ++x) {
            long long dx = pX + x;
            if (dx < 0 || dx >= pDst->w) continue;
            uint32_t s = src[x], d = dst[dx];
            uint32_t sa = s >> 24;
            if (sa == 0) continue;
            uint32_t da = d >> 24;
            // An opaque source or an empty destination leaves nothing to mix, so the source pixel
            // is copied whole.
            if (sa == 255 || da == 0) {
                dst[dx] = s;
                continue;
            }
            // The source alpha is at least 1 here, so outA is never zero in the division below.
            // White at alpha 128 over opaque black gives outA 255 and a channel of 255 * 128 / 255
            // = 128.
            uint32_t outA = sa + da * (255 - sa) / 255;
            auto channel = [&](int shift) {
                uint32_t sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
                return (sc * sa + dc * da * (255 - sa) / 255) / outA;
            };
            dst[dx] = (outA << 24) | (channel(16) << 16) | (channel(8) << 8) | channel(0);
        }
    }
}

// The caller owns the surface and must free it. It is null for an empty line or a failure, and
// callers keep the null so that list positions still match the lines. Other formats are converted
// because BlendOver reads 32-bit ARGB pixels.
SDL_Surface* RenderLine(TTF_Font* pFont, const std::string& pLine, SDL_Color pColor) {
    if (pLine.empty()) return nullptr;
    SDL_Surface* s = TTF_RenderUTF8_Blended(pFont, pLine.c_str(), pColor);
    if (s && s->format->format != SDL_PIXELFORMAT_ARGB8888) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(s);
        s = converted;
    }
    return s;
}

// Index 0, 1, 2 for left, centre, right.
int HorizontalIndex(Text::Alignment a) { return static_cast<int>(a) % 3; }
// Both indices rely on the enumerators running row by row: MiddleRight is 5, so its row is 5 / 3 =
// 1 and its column 5 % 3 = 2.
int VerticalIndex(Text::Alignment a) { return static_cast<int>(a) / 3; }
} // namespace

void Text::SetText(std::string pText) {
    if (pText.size() > kMaxTextBytes) {
        std::string where = Owner() ? " of " + Owner()->Name() : std::string();
        Log::Error("Text" + where + " is " + std::to_string(pText.size()) + " bytes, longer than " +
                   std::to_string(kMaxTextBytes) + "; it is cut");
        pText.resize(CutTextToCap(pText).size());
    }
    mText = std::move(pText);
}

void Text::SetOutline(Color pColor, float pWidth) {
    mOutlineColor = pColor;
    mOutlineWidth = pWidth > 0 ? pWidth : 0;
}

// Zero stands for no wrapping, so a rectangle too narrow for its outline gives 1 instead. The
// small addition absorbs rounding in the layout: a room of 199.9995 counts as 200 pixels.
int Text::WrapWidth() {
    if (!mWrap) return 0;
    auto* rect = Owner() ? Owner()->GetComponent<RectTransform>() : nullptr;
    if (!rect) return 0;
    int width = static_cast<int>(std::floor(rect->Size().x - 2 * mOutlineWidth + 0.001f));
    return std::max(1, width);
}

bool Text::FitsAt(int pSize) {
    auto* rect = Owner() ? Owner()->GetComponent<RectTransform>() : nullptr;
    TTF_Font* font = Fonts::ForMeasuring(pSize, mBold);
    // With nothing to measure against, the size is accepted, which stops the shrinking at once.
    if (!rect || !font) return true;
    auto measure = MeasureWith(font);
    std::vector<std::string> lines = BreakTextLines(mText, measure, WrapWidth());
    if (lines.empty()) return true;
    int widest = 0;
    for (const std::string& line : lines)
        widest = std::max(widest, measure(line));
    float skip = static_cast<float>(TTF_FontLineSkip(font)) * mLineSpacing;
    // Line skips separate the lines and the last one adds its full height: three lines with skip
    // 48 and font height 47 need 2 * 48 + 47 = 143.
    float height = skip * static_cast<float>(lines.size() - 1) + static_cast<float>(TTF_FontHeight(font));
    Vec2 room = rect->Size() - Vec2{2 * mOutlineWidth, 2 * mOutlineWidth};
    return static_cast<float>(widest) <= room.x + 0.001f && height <= room.y + 0.001f;
}

float Text::FittedFontSize() {
    if (!mShrinkToFit || mText.empty()) return mFontSize;
    auto* rect = Owner() ? Owner()->GetComponent<RectTransform>() : nullptr;
    if (!rect) return mFontSize;
    // Kept between calls for its storage, since this runs each time a render key is built. The key
    // holds what FitsAt depends on, so an unchanged label returns the remembered size without
    // measuring.
    static thread_local std::string key;
    key.assign(mText);
    key += '\x1f';
    Vec2 size = rect->Size();
    for (float value : {mFontSize, mMinFontSize, size.x, size.y, mLineSpacing, mOutlineWidth})
        AppendNumber(key, value, '/');
    key += mBold ? 'b' : 'r';
    key += mWrap ? 'w' : 'n';
    if (key == mFitKey) return mFitSize;
    ProfileScope stage("text fit");
    mFitKey = key;
    int largest = std::max(1, static_cast<int>(std::floor(mFontSize + 0.001f)));
    // Capped by the largest size, so a minimum above the font size means no shrinking rather than
    // growth.
    int smallest = std::min(largest, std::max(1, static_cast<int>(std::ceil(mMinFontSize - 0.001f))));
    int fitted = largest;
    // Goes down one whole size at a time. From 40 with a minimum of 20 it tests 40, 39 and so on
    // to 21; 20 is taken untested as the last resort.
    while (fitted > smallest && !FitsAt(fitted))
        --fitted;
    mFitSize = fitted == largest ? mFontSize : static_cast<float>(fitted);
    return mFitSize;
}

std::vector<std::string> Text::Lines() {
    TTF_Font* font = Fonts::Get(static_cast<int>(std::lround(FittedFontSize())), mBold);
    if (!font || mText.empty()) return {};
    return BreakTextLines(mText, MeasureWith(font), WrapWidth());
}

// Breaks with width 0, so only the text's own line ends count. The font size still comes from
// FittedFontSize, so with shrinking on the result depends on the current rectangle.
float Text::PreferredWidth() {
    TTF_Font* font = Fonts::Get(static_cast<int>(std::lround(FittedFontSize())), mBold);
    if (!font || mText.empty()) return 0;
    auto measure = MeasureWith(font);
    int widest = 0;
    for (const std::string& line : BreakTextLines(mText, measure, 0))
        widest = std::max(widest, measure(line));
    return static_cast<float>(widest) + 2 * mOutlineWidth;
}

float Text::PreferredHeight() {
    TTF_Font* font = Fonts::Get(static_cast<int>(std::lround(FittedFontSize())), mBold);
    if (!font || mText.empty()) return 0;
    size_t lines = Lines().size();
    if (lines == 0) return 0;
    float skip = static_cast<float>(TTF_FontLineSkip(font)) * mLineSpacing;
    return skip * static_cast<float>(lines - 1) + static_cast<float>(TTF_FontHeight(font)) + 2 * mOutlineWidth;
}

// Both the scaled and the unscaled size go in: the first sets the glyph pixels, the second the
// line breaks. Vertical alignment stays out because it only places the finished picture in Draw,
// while horizontal alignment shifts the lines inside it.
void Text::RenderKey(float pScale, std::string& pKey) {
    const float fontSize = FittedFontSize();
    pKey.assign(mText);
    pKey += '\x1f';
    AppendNumber(pKey, std::lround(fontSize * pScale), '/');
    pKey += mBold ? 'b' : 'r';
    pKey += '/';
    AppendNumber(pKey, WrapWidth(), '/');
    AppendNumber(pKey, mLineSpacing, '/');
    AppendNumber(pKey, HorizontalIndex(mAlignment), '/');
    AppendNumber(pKey, std::lround(fontSize), '/');
    // Without an outline the glyphs are rendered white and tinted when drawn, so colour has no
    // place in the key. With one, two colours are fixed in the pixels and both count. Alpha stays
    // out, as it is applied in Draw.
    if (mOutlineWidth > 0) {
        Color c = GetColor();
        pKey += 'o';
        AppendNumber(pKey, std::lround(mOutlineWidth * pScale), ':');
        for (float channel : {mOutlineColor.r, mOutlineColor.g, mOutlineColor.b, c.r, c.g, c.b})
            AppendNumber(pKey, ToByte(channel), ',');
    }
}

void Text::RenderSprite(float pScale) {
    const float scale = pScale;
    // Built in place each frame: its storage is kept, so an unchanged text costs no allocation.
    static thread_local std::string key;
    RenderKey(scale, key);
    if (key != mRendered.key) {
        // A picture made earlier for the same key, by PrepareAheadAs for example, is taken over
        // here without rendering.
        if (std::shared_ptr<Sprite> kept = TextRasterCache::Find(key)) {
            mRendered.key = key;
            mRendered.sprite = std::move(kept);
            return;
        }
        ProfileScope stage("text raster");
        // Stored before the outcome is known: if no picture can be made, the sprite stays null and
        // the same key is not tried again on every frame.
        mRendered.key = key;
        mRendered.sprite.reset();
        int pixelSize = std::max(1, static_cast<int>(std::lround(FittedFontSize() * scale)));
        // A wanted outline never rounds away: 1 unit at scale 0.4 would be 0 pixels and becomes 1.
        int outline = mOutlineWidth > 0 ? std::max(1, static_cast<int>(std::lround(mOutlineWidth * scale))) : 0;
        // The lines first: they are broken at the unscaled size, and the style's face is then set to the drawn one.
        std::vector<std::string> lines = Lines();
        TTF_Font* font = Fonts::Get(pixelSize, mBold);
        TTF_Font* outlineFont = outline > 0 ? Fonts::Get(pixelSize, mBold, outline) : nullptr;
        // An outlined text whose outline font is unavailable gets no picture at all, rather than
        // one without its outline.
        if (font && !lines.empty() && (outline == 0 || outlineFont)) {
            Color textColor = outline > 0 ? GetColor() : Color::White();
            SDL_Color fill{ToByte(textColor.r), ToByte(textColor.g), ToByte(textColor.b), 255};
            SDL_Color edge{ToByte(mOutlineColor.r), ToByte(mOutlineColor.g), ToByte(mOutlineColor.b), 255};
            std::vector<SDL_Surface*> fills, edges;
            int widest = 0;
            for (const std::string& line : lines) {
                // One entry per line goes into each list, null included, because the blending loop
                // pairs them by index.
                fills.push_back(RenderLine(font, line, fill));
                edges.push_back(outlineFont ? RenderLine(outlineFont, line, edge) : nullptr);
                if (fills.back()) widest = std::max(widest, fills.back()->w);
            }
            const long long skip = std::lround(TTF_FontLineSkip(font) * mLineSpacing);
            // The outline adds its width on both sides. Sums are in long long so that very long
            // texts cannot overflow before the size check.
            const long long width = static_cast<long long>(widest) + 2LL * outline;
            const long long firstLine = static_cast<long long>(TTF_FontHeight(font)) + 2LL * outline;
            // The lines that fit in the largest picture made; the rest are dropped.
            size_t shown = lines.size();
            // With a first line of 50 pixels and skip 48, (16384 - 50) / 48 = 340 more lines fit,
            // so 341 are shown and the height is 50 + 340 * 48 = 16370. If even the first line is
            // too high, one is kept and the check below refuses the picture.
            if (skip > 0 && firstLine + skip * static_cast<long long>(shown - 1) > kMaxTextPixels)
                shown = kMaxTextPixels < firstLine ? 1 : static_cast<size_t>((kMaxTextPixels - firstLine) / skip) + 1;
            const long long height = firstLine + std::max(0LL, skip) * static_cast<long long>(shown - 1);
            // A text wider than the limit gets no picture, as only lines are dropped, not columns.
            // A width of zero arises when no line has glyphs and there is no outline.
            if (width > 0 && height > 0 && width <= kMaxTextPixels && height <= kMaxTextPixels) {
                SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(
                    0, static_cast<int>(width), static_cast<int>(height), 32, SDL_PIXELFORMAT_ARGB8888);
                if (canvas) { // made transparent by SDL
                    int h = HorizontalIndex(mAlignment);
                    for (size_t i = 0; i < shown; ++i) {
                        if (!fills[i]) continue;
                        // The spare width is shared out by alignment: a line of 60 in a widest of
                        // 100 starts at 0, 20 or 40. An empty line was skipped above but still
                        // takes its row.
                        long long x = static_cast<long long>(widest - fills[i]->w) * h / 2;
                        long long y = static_cast<long long>(i) * skip;
                        // The edge goes first so that the fill covers its middle. The fill moves
                        // in by the outline width because the edge glyphs reach that far past it
                        // on each side.
                        if (edges[i]) BlendOver(canvas, edges[i], x, y);
                        BlendOver(canvas, fills[i], x + outline, y + outline);
                    }
                    // The size is given in canvas units: 300 pixels at scale 1.5 become 200 units,
                    // so layout does not depend on the screen.
                    mRendered.sprite = Sprite::FromSurface(
                        canvas, {static_cast<float>(width) / scale, static_cast<float>(height) / scale}, "text");
                }
            }
            // Runs over all lines, including those past the shown count and those of a picture
            // that was refused.
            for (auto* s : fills)
                if (s) SDL_FreeSurface(s);
            for (auto* s : edges)
                if (s) SDL_FreeSurface(s);
        }
        TextRasterCache::Keep(mRendered.key, mRendered.sprite);
    }
}

void Text::PrepareAhead() {
    SceneObject* owner = Owner();
    Canvas* canvas = owner ? Canvas::RootOf(owner) : nullptr;
    // These are cases in which Draw would show nothing either, or there is no canvas to give the
    // scale.
    if (!canvas || mText.empty() || !owner->GetComponent<RectTransform>()) return;
    RenderSprite(canvas->ScaleFactor());
}

void Text::PrepareAheadAs(const std::string& pText) {
    SceneObject* owner = Owner();
    Canvas* canvas = owner ? Canvas::RootOf(owner) : nullptr;
    if (!canvas || pText.empty() || !owner->GetComponent<RectTransform>()) return;
    // The label briefly takes on the other text so that fitting, breaking and the key work just as
    // in a real draw. The old picture is set aside too, or RenderSprite would replace it.
    std::string shown = std::exchange(mText, pText);
    Rendered rendered = std::exchange(mRendered, {});
    std::string fitKey = mFitKey;
    const float fitSize = mFitSize;
    RenderSprite(canvas->ScaleFactor());
    mText = std::move(shown);
    // The picture just made is dropped from the label here and is found again only through
    // TextRasterCache. Restoring the fit key and size along with the text spares the label a new
    // fitting.
    mRendered = std::move(rendered);
    mFitKey = std::move(fitKey);
    mFitSize = fitSize;
}

void Text::Draw(UiDrawContext& pContext) {
    SceneObject* owner = Owner();
    auto* rect = owner ? owner->GetComponent<RectTransform>() : nullptr;
    // Cleared before the early returns, so a label that draws nothing does not report its previous
    // place.
    mDrawnRect.reset();
    if (!rect || mText.empty()) return;
    Color color = DrawColor(pContext.alpha);
    if (color.a <= 0) return;
    float scale = pContext.scale;

    RenderSprite(scale);
    if (!mRendered.sprite) return;

    TextureView texture = mRendered.sprite->Texture(pContext.target, scale);
    if (!texture) return;
    engine::Rect r = rect->GetRect();
    Vec2 size = mRendered.sprite->Size();
    int h = HorizontalIndex(mAlignment), v = VerticalIndex(mAlignment);
    // A rectangle 200 wide and a picture of 80 give offsets of 0, 60 or 120. A picture larger than
    // the rectangle makes the spare room negative and spills evenly on both sides when centred.
    float x = r.x + (r.w - size.x) * static_cast<float>(h) * 0.5f;
    // Local y points up, so the upper row is the one measured from the rectangle's top edge.
    float y = v == 0 ? r.y + r.h - size.y : (v == 1 ? r.y + (r.h - size.y) * 0.5f : r.y);
    mDrawnRect = engine::Rect{x, y, size.x, size.y};
    Affine2 map = pContext.LocalToTarget(*owner);
    Quad quad = UiDrawContext::QuadOf(map, {x, y, size.x, size.y});
    // Unscaled and unrotated: copy pixel for pixel from a whole-pixel corner, which keeps glyphs sharp.
    if (std::fabs(map.b) < 1e-4f && std::fabs(map.c) < 1e-4f && std::fabs(map.a - scale) < 1e-3f * scale &&
        std::fabs(-map.d - scale) < 1e-3f * scale) {
        Vec2 topLeft{std::round(quad.p[1].x), std::round(quad.p[1].y)};
        float w = static_cast<float>(texture.width), hgt = static_cast<float>(texture.height);
        // The quad takes the texture's own pixel size, so each texel meets one pixel. Corners keep
        // the order bottom-left, top-left, top-right, bottom-right, and the bottom ones have the
        // larger y.
        quad = {{{topLeft.x, topLeft.y + hgt}, topLeft, {topLeft.x + w, topLeft.y}, {topLeft.x + w, topLeft.y + hgt}}};
    }
    // An outlined picture already holds its colours; tinting it would stain the outline as well,
    // so only the alpha is applied.
    Color tint = mOutlineWidth > 0 ? Color{1, 1, 1, color.a} : color;
    pContext.target.DrawQuad(quad, texture, {}, tint);
}

void Text::Reflect(FieldVisitor& pVisitor) {
    ReflectGraphic(pVisitor);
    pVisitor.Field("text", mText);
    // A loaded text comes in past SetText, so an overlong one is sent through it to be cut and
    // logged.
    if (mText.size() > kMaxTextBytes) SetText(std::move(mText));
    pVisitor.Field("fontSize", mFontSize);
    int alignment = static_cast<int>(mAlignment);
    pVisitor.Field("alignment", alignment);
    // The row and column come from dividing this number, so a loaded value outside the enumerators
    // is brought to the nearest one: 12 becomes 8, LowerRight.
    mAlignment = static_cast<Alignment>(std::clamp(alignment, 0, 8));
    pVisitor.Field("wrap", mWrap);
    pVisitor.Field("bold", mBold);
    pVisitor.Field("lineSpacing", mLineSpacing);
    pVisitor.Field("outlineColor", mOutlineColor);
    pVisitor.Field("outlineWidth", mOutlineWidth);
    pVisitor.Field("shrinkToFit", mShrinkToFit);
    pVisitor.Field("minFontSize", mMinFontSize);
}

} // namespace engine
