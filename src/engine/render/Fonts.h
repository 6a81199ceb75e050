// The text font (WenQuanYi Micro Hei: Latin and CJK) opened per pixel size and style, shared by every text.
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
    // The font belongs to the cache: do not close it or change its style. Without an outline, the measuring face
    // of the style when it is set to that size (which then stops being the measuring face).
    static TTF_Font* Get(int pPixelSize, bool pBold = false, int pOutlinePixels = 0);

    // A font that measures text (sizes, line skip, height) as Get(pPixelSize, pBold) does: that font when it is
    // open, else one face per style resized to each size asked, so that trying many sizes opens no face per size.
    // Valid until the next call; do not draw with it, close it or change its style.
    static TTF_Font* ForMeasuring(int pPixelSize, bool pBold = false);

    // True when the font has a glyph for the code point.
    static bool HasGlyph(char32_t pCodePoint);

private:
    // A new font at the size with the style (nullptr when the file cannot be opened, logged once).
    static TTF_Font* OpenStyled(int pPixelSize, bool pBold, int pOutlinePixels);
};

} // namespace engine
