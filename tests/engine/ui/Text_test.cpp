// Texts: glyph coverage, line breaking, drawing Latin and Chinese in colour, alignment, preferred sizes, the
// pictures kept for labels.
#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <climits>
#include <cstring>
#include <filesystem>

#include "engine/core/FrameProfile.h"
#include "engine/render/Fonts.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/TextRasterCache.h"
#include "engine/ui/UiSceneFixture.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {
// Ten pixels per character.
int TenPerCharacter(std::string_view pText) {
    int count = 0;
    for (size_t i = 0; i < pText.size();) {
        DecodeUtf8(pText, i);
        ++count;
    }
    return count * 10;
}

struct BreakCase {
    const char* name;
    const char* text;
    int width;
    std::vector<std::string> lines;
};

struct PixelBounds {
    int x0 = INT_MAX, y0 = INT_MAX, x1 = -1, y1 = -1, count = 0;
};

// Bounds of the pixels close to a colour in a block of the frame.
PixelBounds FindColour(const Display& pDisplay, Rgba pColour, int pX0, int pY0, int pX1, int pY1) {
    PixelBounds box;
    for (int y = pY0; y < pY1; ++y)
        for (int x = pX0; x < pX1; ++x) {
            Rgba c = ToRgba(pDisplay.PixelAt(x, y));
            if (std::abs(c.r - pColour.r) < 40 && std::abs(c.g - pColour.g) < 40 && std::abs(c.b - pColour.b) < 40) {
                box.x0 = std::min(box.x0, x), box.y0 = std::min(box.y0, y);
                box.x1 = std::max(box.x1, x), box.y1 = std::max(box.y1, y);
                ++box.count;
            }
        }
    return box;
}
} // namespace

TEST(TextLayoutTest, BreaksAtSpacesBetweenCjkCharactersAndInsideLongWords) {
    const BreakCase cases[] = {
        {"FitsOnOneLine", "hello world", 200, {"hello world"}},
        {"BreaksAtTheSpace", "hello world", 60, {"hello", "world"}},
        {"SeveralSpacesDropAtTheBreak", "ab   cd ef", 50, {"ab", "cd ef"}},
        {"NewlinesAlwaysBreak", "a\nb c\n\nd", 0, {"a", "b c", "", "d"}},
        {"CjkBreaksAnywhere", "你好世界再见", 40, {"你好世界", "再见"}},
        {"ClosingPunctuationStaysBehind", "你好，世界", 20, {"你", "好，", "世界"}},
        {"MixedScripts", "Level 你好", 60, {"Level", "你好"}},
        {"CjkAfterAWord", "Level 你好", 70, {"Level 你", "好"}},
        {"LongWordIsCut", "abcdefghij", 40, {"abcd", "efgh", "ij"}},
        {"NoWrapWidth", "a b c d e f", 0, {"a b c d e f"}},
    };
    for (const BreakCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BreakTextLines(c.text, TenPerCharacter, c.width), c.lines);
    }
}

TEST(TextLayoutTest, DecodesUtf8AndReplacesBrokenBytes) {
    std::string text = "a\xC3\xA9\xE4\xBD\xA0\xF0\x9F\x98\x80\xFF\xE4\xBD";
    std::vector<char32_t> decoded;
    for (size_t i = 0; i < text.size();)
        decoded.push_back(DecodeUtf8(text, i));
    EXPECT_EQ(decoded, (std::vector<char32_t>{U'a', U'é', U'你', 0x1F600, 0xFFFD, 0xFFFD, 0xFFFD}));
}

// A word far wider than the line is cut with a few measures per line: the work grows with the text, not with its
// square (a 200,000-character word used to run for minutes).
TEST(TextLayoutTest, AVeryLongWordIsBrokenWithBoundedWork) {
    const std::string word(200000, 'a');
    long long measuredCharacters = 0;
    auto counting = [&](std::string_view pText) {
        measuredCharacters += static_cast<long long>(pText.size());
        return TenPerCharacter(pText);
    };
    std::vector<std::string> lines = BreakTextLines(word, counting, 400);
    ASSERT_EQ(lines.size(), 5000u);
    EXPECT_EQ(lines.front(), std::string(40, 'a'));
    EXPECT_EQ(lines.back(), std::string(40, 'a'));
    EXPECT_LT(measuredCharacters, 40LL * static_cast<long long>(word.size()));
}

TEST(TextLayoutTest, TextsAreCutToTheCapAtACharacterBoundary) {
    const std::string chinese = "你"; // three bytes
    struct Case {
        std::string text;
        size_t cut;
    } cases[] = {
        {std::string(kMaxTextBytes, 'a'), kMaxTextBytes},
        {std::string(kMaxTextBytes + 1, 'a'), kMaxTextBytes},
        {std::string(kMaxTextBytes - 1, 'a') + chinese, kMaxTextBytes - 1},
        {std::string(kMaxTextBytes - 3, 'a') + chinese + "b", kMaxTextBytes},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CutTextToCap(c.text).size(), c.cut) << c.text.size();
}

TEST(FontsTest, TheFontCoversLatinAndChinese) {
    for (char32_t c : {U'A', U'z', U'é', U'你', U'好', U'。', U'，', U'ア'})
        EXPECT_TRUE(Fonts::HasGlyph(c)) << int(c);
    EXPECT_FALSE(Fonts::HasGlyph(0x1F600));
}

// The cache reads the file from its own mapping: the fonts measure as fonts opened by name do, a missing file is
// logged once and gives no font, and the file set back afterwards is read again.
TEST(FontsTest, FontsMeasureAsOpenedByNameAndAMissingFileIsLoggedOnce) {
    const std::filesystem::path file = Fonts::FontFile();
    const std::string sample = "Level 12 你好";
    for (int size : {24, 57}) {
        TTF_Font* cached = Fonts::Get(size, size == 57);
        TTF_Font* byName = TTF_OpenFont(file.c_str(), size);
        ASSERT_TRUE(cached && byName);
        if (size == 57) TTF_SetFontStyle(byName, TTF_STYLE_BOLD);
        TTF_SetFontHinting(byName, TTF_HINTING_LIGHT);
        int cachedWidth = 0, byNameWidth = 0, h = 0;
        TTF_SizeUTF8(cached, sample.c_str(), &cachedWidth, &h);
        TTF_SizeUTF8(byName, sample.c_str(), &byNameWidth, &h);
        EXPECT_EQ(cachedWidth, byNameWidth) << size;
        TTF_CloseFont(byName);
    }
    {
        LogCapture log;
        Fonts::SetFontFile(std::filesystem::path(::testing::TempDir()) / "no-such-font.ttc");
        EXPECT_EQ(Fonts::Get(30), nullptr);
        EXPECT_EQ(Fonts::Get(31), nullptr);
        size_t errors = 0;
        for (auto& [level, line] : log.Lines())
            if (line.find("Font cannot be opened") != std::string::npos) ++errors;
        EXPECT_EQ(errors, 1u);
    }
    Fonts::SetFontFile(file);
    EXPECT_NE(Fonts::Get(30), nullptr);
    EXPECT_TRUE(Fonts::HasGlyph(U'你'));
}

// The measuring face, resized from size to size and style to style, measures as a font opened at each size does.
TEST(FontsTest, TheMeasuringFaceMeasuresAsAFontOpenedAtEachSize) {
    struct Case {
        int size;
        bool bold;
    };
    // Sizes no other test opens, visited down, up and back, with both styles.
    const Case cases[] = {{47, false}, {46, false}, {45, true}, {61, false}, {13, true}, {46, false}, {45, true}};
    const std::string samples[] = {"Level 12 你好", "Find the treasure!", "解开谜题，赢得钻石。"};
    for (const Case& c : cases) {
        TTF_Font* measuring = Fonts::ForMeasuring(c.size, c.bold);
        TTF_Font* byName = TTF_OpenFont(Fonts::FontFile().c_str(), c.size);
        ASSERT_TRUE(measuring && byName);
        TTF_SetFontHinting(byName, TTF_HINTING_LIGHT);
        if (c.bold) TTF_SetFontStyle(byName, TTF_STYLE_BOLD);
        EXPECT_EQ(TTF_FontHeight(measuring), TTF_FontHeight(byName)) << c.size;
        EXPECT_EQ(TTF_FontLineSkip(measuring), TTF_FontLineSkip(byName)) << c.size;
        for (const std::string& sample : samples) {
            int w = 0, h = 0, expectedW = 0, expectedH = 0;
            TTF_SizeUTF8(measuring, sample.c_str(), &w, &h);
            TTF_SizeUTF8(byName, sample.c_str(), &expectedW, &expectedH);
            EXPECT_EQ(w, expectedW) << c.size << (c.bold ? " bold " : " ") << sample;
            EXPECT_EQ(h, expectedH) << c.size << (c.bold ? " bold " : " ") << sample;
        }
        TTF_CloseFont(byName);
    }
    // A size already open for drawing is measured with that font.
    EXPECT_EQ(Fonts::ForMeasuring(30), Fonts::Get(30));
}

// The style's one face, set from size to size, draws pixel for pixel as a font opened at the size does, with an
// outline too.
TEST(FontsTest, TheStyleFaceSetToASizeDrawsAsAFontOpenedAtThatSize) {
    struct Case {
        bool bold;
        int outline;
    };
    const std::string sample = "Level 12 你好";
    for (Case c : {Case{false, 0}, Case{true, 0}, Case{true, 3}}) {
        for (int size : {53, 38})
            ASSERT_NE(Fonts::Get(size, c.bold, c.outline), nullptr);
        TTF_Font* font = Fonts::Get(41, c.bold, c.outline);
        TTF_Font* byName = TTF_OpenFont(Fonts::FontFile().c_str(), 41);
        ASSERT_TRUE(font && byName);
        TTF_SetFontHinting(byName, TTF_HINTING_LIGHT);
        if (c.bold) TTF_SetFontStyle(byName, TTF_STYLE_BOLD);
        if (c.outline > 0) TTF_SetFontOutline(byName, c.outline);
        EXPECT_EQ(TTF_FontHeight(font), TTF_FontHeight(byName));
        EXPECT_EQ(TTF_FontLineSkip(font), TTF_FontLineSkip(byName));
        SDL_Surface* drawn = TTF_RenderUTF8_Blended(font, sample.c_str(), {255, 255, 255, 255});
        SDL_Surface* expected = TTF_RenderUTF8_Blended(byName, sample.c_str(), {255, 255, 255, 255});
        ASSERT_TRUE(drawn && expected);
        ASSERT_EQ(drawn->w, expected->w);
        ASSERT_EQ(drawn->h, expected->h);
        for (int y = 0; y < drawn->h; ++y) {
            ASSERT_EQ(std::memcmp(static_cast<uint8_t*>(drawn->pixels) + y * drawn->pitch,
                                  static_cast<uint8_t*>(expected->pixels) + y * expected->pitch,
                                  static_cast<size_t>(drawn->w) * drawn->format->BytesPerPixel),
                      0)
                << "row " << y << (c.bold ? " bold" : "") << " outline " << c.outline;
        }
        SDL_FreeSurface(drawn);
        SDL_FreeSurface(expected);
        TTF_CloseFont(byName);
        if (c.outline == 0) { EXPECT_EQ(Fonts::ForMeasuring(41, c.bold), font); }
    }
}

class TextDrawTest : public UiSceneTest {
protected:
    void SetUp() override { OpenDisplay(1080, 1920); }

    Text* MakeText(const std::string& pContent, Vec2 pSize, Color pColour) {
        SceneObject* object = SceneObject::Create("text", canvasObject);
        auto* text = object->AddComponent<Text>();
        text->SetText(pContent);
        text->SetColor(pColour);
        text->SetFontSize(80);
        RectTransform::Of(object)->SetSizeDelta(pSize);
        return text;
    }
};

TEST_F(TextDrawTest, LatinAndChineseDrawInTheirColourInsideTheirRectangle) {
    // 800 x 200 units centred: pixels 140..940 x 860..1060 at one pixel per unit.
    Text* latin = MakeText("Hello", {800, 200}, {1, 0, 0, 1});
    latin->SetAlignment(Text::Alignment::MiddleCenter);
    engine.Step();
    PixelBounds red = FindColour(*display, {255, 0, 0, 255}, 100, 700, 980, 1220);
    EXPECT_GT(red.count, 1500);
    EXPECT_GE(red.x0, 140);
    EXPECT_LE(red.x1, 940);
    EXPECT_GE(red.y0, 860);
    EXPECT_LE(red.y1, 1060);

    latin->SetText("你好世界");
    latin->SetColor({0, 1, 0, 1});
    engine.Step();
    PixelBounds green = FindColour(*display, {0, 255, 0, 255}, 100, 700, 980, 1220);
    EXPECT_GT(green.count, 3000);
    EXPECT_EQ(FindColour(*display, {255, 0, 0, 255}, 100, 700, 980, 1220).count, 0);
    // Four full-width glyphs of 80 units: about 320 pixels wide, centred.
    EXPECT_NEAR((green.x0 + green.x1) / 2.0, 540, 6);
    EXPECT_NEAR(green.x1 - green.x0, 310, 20);
}

TEST_F(TextDrawTest, AlignmentPlacesTheTextInTheRectangle) {
    struct Case {
        Text::Alignment alignment;
        int expectX0, expectX1; // -1: not checked
        bool top;
    } cases[] = {
        {Text::Alignment::UpperLeft, 140, -1, true},
        {Text::Alignment::UpperRight, -1, 940, true},
        {Text::Alignment::LowerLeft, 140, -1, false},
    };
    Text* text = MakeText("Hi", {800, 400}, {1, 1, 1, 1});
    for (const Case& c : cases) {
        text->SetAlignment(c.alignment);
        engine.Step();
        PixelBounds white = FindColour(*display, {255, 255, 255, 255}, 100, 700, 980, 1220);
        ASSERT_GT(white.count, 100);
        if (c.expectX0 >= 0) { EXPECT_NEAR(white.x0, c.expectX0, 12); }
        if (c.expectX1 >= 0) { EXPECT_NEAR(white.x1, c.expectX1, 12); }
        // The rectangle spans rows 760..1160.
        if (c.top) {
            EXPECT_LT(white.y0, 790);
        } else {
            EXPECT_GT(white.y1, 1130);
        }
    }
}

TEST_F(TextDrawTest, LongTextWrapsToTheWidthAndReportsPreferredSizes) {
    Text* text = MakeText("The quick brown fox jumps over the lazy dog", {400, 100}, {1, 1, 1, 1});
    text->SetFontSize(40);
    std::vector<std::string> lines = text->Lines();
    ASSERT_GE(lines.size(), 3u);
    float oneLine = text->PreferredHeight() / static_cast<float>(lines.size());
    EXPECT_GT(text->PreferredWidth(), 400);
    EXPECT_GT(text->PreferredHeight(), 2.5f * oneLine);
    text->SetWrap(false);
    EXPECT_EQ(text->Lines().size(), 1u);
    EXPECT_LT(text->PreferredHeight(), 1.5f * oneLine);

    // Wrapped lines stay inside the rectangle's width when drawn.
    text->SetWrap(true);
    engine.Step();
    PixelBounds white = FindColour(*display, {255, 255, 255, 255}, 100, 700, 980, 1220);
    EXPECT_GE(white.x0, 340);
    EXPECT_LE(white.x1, 740);
}

// A riddle of a megabyte is cut to the cap with an error; its thousands of narrow lines draw within the largest
// picture (the row arithmetic used to overflow).
TEST_F(TextDrawTest, AHugeTextIsCutAndDrawsWithinBounds) {
    std::string riddle;
    while (riddle.size() < (1u << 20))
        riddle += "ab\n";
    LogCapture log;
    Text* text = MakeText(riddle, {20, 100}, {1, 1, 1, 1});
    EXPECT_TRUE(log.ContainsError("Text of text is 1048578 bytes, longer than 4096; it is cut"));
    EXPECT_EQ(text->GetText().size(), kMaxTextBytes);
    EXPECT_GT(text->Lines().size(), 1000u);
    text->SetOutline({0, 0, 0, 1}, 3);
    engine.Step();
    PixelBounds white = FindColour(*display, {255, 255, 255, 255}, 0, 0, 1080, 1920);
    EXPECT_GT(white.count, 0) << "the first lines still draw";
}

TEST_F(TextDrawTest, BoldAndOutlineChangeTheGlyphs) {
    Text* text = MakeText("Bold", {800, 200}, {1, 1, 1, 1});
    engine.Step();
    int regular = FindColour(*display, {255, 255, 255, 255}, 100, 700, 980, 1220).count;
    text->SetBold(true);
    engine.Step();
    EXPECT_GT(FindColour(*display, {255, 255, 255, 255}, 100, 700, 980, 1220).count, regular * 11 / 10);

    text->SetBold(false);
    text->SetOutline({0, 0, 1, 1}, 4);
    engine.Step();
    EXPECT_GT(FindColour(*display, {0, 0, 255, 255}, 100, 700, 980, 1220).count, 500);
    EXPECT_GT(FindColour(*display, {255, 255, 255, 255}, 100, 700, 980, 1220).count, regular / 2);
}

// Label pictures kept by what they show: a label showing a text that a label of the same style showed draws it
// without rendering, and as rendering it would; a text prepared ahead leaves the label as it was until it is given
// that text; another style is another picture; the oldest pictures go past the cap.
class TextPicturesKeptTest : public TextDrawTest {
protected:
    void SetUp() override {
        TextDrawTest::SetUp();
        TextRasterCache::Clear();
        FrameProfile::SetEnabled(true);
    }
    void TearDown() override {
        FrameProfile::SetEnabled(false);
        TextRasterCache::Clear();
    }
    // Steps a frame; whether it rendered a text picture.
    bool StepRenders() {
        FrameProfile::Take();
        engine.Step();
        for (auto& [stage, ms] : FrameProfile::Take())
            if (stage == "text raster") return true;
        return false;
    }
    std::vector<Color> Frame() const {
        std::vector<Color> pixels;
        for (int y = 700; y < 1220; y += 2)
            for (int x = 100; x < 980; x += 2)
                pixels.push_back(display->PixelAt(x, y));
        return pixels;
    }
    static bool Same(const std::vector<Color>& a, const std::vector<Color>& b) { return a == b; }
};

TEST_F(TextPicturesKeptTest, ALabelShowingAKeptTextDrawsItWithoutRenderingIt) {
    Text* first = MakeText("+1000", {800, 200}, {1, 1, 0, 1});
    first->SetOutline({0, 0, 1, 1}, 5);
    ASSERT_TRUE(StepRenders());
    const auto shownFirst = Frame();
    SceneObject::Destroy(first->Owner());
    Text* second = MakeText("+1000", {800, 200}, {1, 1, 0, 1});
    second->SetOutline({0, 0, 1, 1}, 5);
    EXPECT_FALSE(StepRenders()) << "the same text in the same style, on a new label";
    EXPECT_TRUE(Same(Frame(), shownFirst));

    // Prepared ahead: the label still shows its own text, then the prepared one without rendering.
    second->PrepareAheadAs("+2000");
    EXPECT_FALSE(StepRenders());
    EXPECT_TRUE(Same(Frame(), shownFirst));
    EXPECT_EQ(second->GetText(), "+1000");
    second->SetText("+2000");
    EXPECT_FALSE(StepRenders());
    const auto shownPrepared = Frame();
    EXPECT_FALSE(Same(shownPrepared, shownFirst));
    TextRasterCache::Clear();
    second->SetText("+1000");
    ASSERT_TRUE(StepRenders());
    second->SetText("+2000");
    ASSERT_TRUE(StepRenders());
    EXPECT_TRUE(Same(Frame(), shownPrepared)) << "drawn as rendering it draws it";

    // Another outline colour is another picture.
    second->SetOutline({1, 0, 0, 1}, 5);
    EXPECT_TRUE(StepRenders());
}

TEST_F(TextPicturesKeptTest, PicturesPastTheCapGoOldestFirst) {
    auto picture = [] {
        std::vector<uint32_t> pixels(16 * 16, 0xFFFFFFFFu);
        return Sprite::FromPixels(16, 16, pixels.data());
    };
    const std::shared_ptr<Sprite> oldest = picture();
    TextRasterCache::Keep("oldest", oldest);
    for (size_t i = 0; i < TextRasterCache::kMostPictures; ++i)
        TextRasterCache::Keep("text " + std::to_string(i), picture());
    EXPECT_EQ(TextRasterCache::Count(), TextRasterCache::kMostPictures);
    EXPECT_EQ(TextRasterCache::Find("oldest"), nullptr);
    EXPECT_NE(TextRasterCache::Find("text 0"), nullptr);
    // A picture asked for is the most recent again: the next one in goes past it.
    TextRasterCache::Keep("newest", picture());
    EXPECT_NE(TextRasterCache::Find("text 0"), nullptr);
    EXPECT_EQ(TextRasterCache::Find("text 1"), nullptr);
}
