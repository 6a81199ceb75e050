// Every shipped text (localisation table, level riddles) can be drawn with the game's font.
#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

namespace {
constexpr const char* kFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// Code points of a UTF-8 text; invalid bytes become U+FFFD.
std::vector<uint32_t> CodePoints(const std::string& pText) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < pText.size();) {
        unsigned char c = static_cast<unsigned char>(pText[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + static_cast<size_t>(extra) >= pText.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        uint32_t cp = extra == 0 ? c : (c & (0x3F >> extra));
        for (int k = 1; k <= extra; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(pText[i + k]) & 0x3F);
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

void CollectStrings(const nlohmann::json& pNode, std::vector<std::string>& pOut) {
    if (pNode.is_string())
        pOut.push_back(pNode.get<std::string>());
    else if (pNode.is_array() || pNode.is_object())
        for (auto& child : pNode)
            CollectStrings(child, pOut);
}
} // namespace

TEST(TextCoverage, EveryShippedStringHasAllItsGlyphsInTheFont) {
    ASSERT_EQ(TTF_Init(), 0);
    TTF_Font* font = TTF_OpenFont(kFont, 32);
    ASSERT_NE(font, nullptr) << TTF_GetError();
    std::filesystem::path assets = QB_SOURCE_ASSETS_DIR;
    std::vector<std::filesystem::path> files = {assets / "Config" / "LanguageConfig.json"};
    for (auto& entry : std::filesystem::recursive_directory_iterator(assets))
        if (entry.path().filename() == "TableLevel.json" || entry.path().filename() == "levels.json")
            files.push_back(entry.path());
    int checked = 0;
    for (auto& file : files) {
        std::ifstream in(file);
        ASSERT_TRUE(in) << file;
        std::vector<std::string> strings;
        CollectStrings(nlohmann::json::parse(in), strings);
        for (auto& text : strings)
            for (uint32_t cp : CodePoints(text)) {
                if (cp == '\n' || cp == '#') continue;
                EXPECT_TRUE(TTF_GlyphIsProvided32(font, cp))
                    << file.filename() << ": U+" << std::hex << cp << " in \"" << text << "\"";
                ++checked;
            }
    }
    EXPECT_GT(checked, 0);
    TTF_CloseFont(font);
    TTF_Quit();
}
