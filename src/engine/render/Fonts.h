// The text font (WenQuanYi Micro Hei: Latin and CJK), one face per style set to each pixel size, shared by every text.
#pragma once

#include <filesystem>
#include <string>

typedef struct _TTF_Font TTF_Font;

namespace engine {

class Fonts {
public:
    static constexpr const char* kDefaultFontFile = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

    // Replaces the font file (closes the fonts opened so far).
    static void SetFontFile(const std::filesystem::path& pFile);
    static const std::filesystem::path& FontFile();

    // The font at a pixel size with the given style; nullptr when the file cannot be opened (logged once).
    // One face per style is set to each size asked: the font is valid until the next Get or ForMeasuring of the
    // same style (bold, outline) at another size. It belongs to the cache: do not close it or change its style.
    static TTF_Font* Get(int pPixelSize, bool pBold = false, int pOutlinePixels = 0);

    // The font that measures text (sizes, line skip, height) as Get(pPixelSize, pBold) draws it: that same face.
    static TTF_Font* ForMeasuring(int pPixelSize, bool pBold = false);

    // Sets the style's face up ahead of the first text (its tables read, the hinter's survey of the character map
    // done by loading one glyph), so that the frame showing that text does not pay for it.
    static void WarmUp(bool pBold);

    // True when the font has a glyph for the code point.
    static bool HasGlyph(char32_t pCodePoint);

private:
    // A new font at the size with the style (nullptr when the file cannot be opened, logged once).
    static TTF_Font* OpenStyled(int pPixelSize, bool pBold, int pOutlinePixels);
};

} // namespace engine
