// Every shipped text (localisation table, level riddles) can be drawn with the game's font, every level has its
// riddle in each language, and each riddle fits its ribbon.
#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"
#include "engine/render/Fonts.h"
#include "engine/ui/TextLayout.h"

namespace {
const std::filesystem::path kAssets = QB_SOURCE_ASSETS_DIR;

// Code points of a UTF-8 text; invalid bytes become U+FFFD.
std::vector<uint32_t> CodePoints(const std::string& pText) {
    // A lead byte gives the length and the continuation bytes are folded in behind it, so one
    // character yields one entry. Empty text gives an empty list.
    std::vector<uint32_t> out;
    for (size_t i = 0; i < pText.size();) {
        unsigned char c = static_cast<unsigned char>(pText[i]);
        // The high bits of the lead byte tell how many continuation bytes follow: 0xE2 >> 4 is 14,
        // so two follow. A byte such as 0x82, which can't start a character, matches no case and
        // gives -1.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        // The second test catches a sequence cut off by the end of the text, so the loop below
        // can't read past it. Going on by a single byte lets decoding pick up again at the next
        // valid lead byte.
        if (extra < 0 || i + static_cast<size_t>(extra) >= pText.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask drops the length bits of the lead byte. For the bytes E2 82 AC, extra is 2 and
        // the mask 0x0F, which leaves 2; folding in 0x02 gives 0x82, and 0x2C then gives 0x20AC,
        // the euro sign.
        uint32_t cp = extra == 0 ? c : (c & (0x3F >> extra));
        for (int k = 1; k <= extra; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(pText[i + k]) & 0x3F);
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

// Walks arrays and objects depth first and appends to pOut without clearing it. Iterating an
// object yields its values, so keys are not collected; numbers, booleans and nulls are passed
// over.
void CollectStrings(const nlohmann::json& pNode, std::vector<std::string>& pOut) {
    if (pNode.is_string())
        pOut.push_back(pNode.get<std::string>());
    else if (pNode.is_array() || pNode.is_object())
        for (auto& child : pNode)
            CollectStrings(child, pOut);
}

// A file that can't be opened is recorded as a failure and gives a null value, on which a caller's
// at() throws. EXPECT is used because ASSERT can't return from a function with a result.
nlohmann::json ReadJson(const std::filesystem::path& pFile) {
    std::ifstream in(pFile);
    EXPECT_TRUE(in) << pFile;
    return in ? nlohmann::json::parse(in) : nlohmann::json();
}

// The draw level objects Games/draw/LevelDraw/LevelDraw_<id>.json.
std::vector<std::filesystem::path> DrawLevelFiles() {
    std::vector<std::filesystem::path> files;
    for (auto& entry : std::filesystem::directory_iterator(kAssets / "Games" / "draw" / "LevelDraw"))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    // Directory order is unspecified. Sorting makes front() pick the same file on each run; the
    // order is by text, so LevelDraw_10 comes before LevelDraw_2.
    std::sort(files.begin(), files.end());
    return files;
}

// The node of that name anywhere in an object tree, or nullptr.
const nlohmann::json* FindNode(const nlohmann::json& pNode, const std::string& pName) {
    // The node itself is tested before its children, so the first match from the top wins. The
    // pointer refers into pNode's tree, which the caller has to keep alive while using it.
    if (pNode.value("name", "") == pName) return &pNode;
    if (auto children = pNode.find("children"); children != pNode.end())
        for (auto& child : *children)
            if (const nlohmann::json* found = FindNode(child, pName)) return found;
    return nullptr;
}

// Returns the fields of the first component of that type, or nullptr if the node has none. A node
// without "components", or a match without "fields", throws. The result points into pNode.
const nlohmann::json* ComponentFields(const nlohmann::json& pNode, const std::string& pType) {
    for (auto& component : pNode.at("components"))
        if (component.value("type", "") == pType) return &component.at("fields");
    return nullptr;
}

// The "where" text names the source in failure messages, and its beginning also tells erase levels
// from draw levels in the ribbon test.
struct Riddle {
    std::string where, text;
};

// Every level's riddle in one language: the erase level table's column and the draw level objects' field.
std::vector<Riddle> RiddlesIn(const char* pTableColumn, const char* pLevelField) {
    std::vector<Riddle> riddles;
    const nlohmann::json table = ReadJson(kAssets / "Games" / "erase" / "Table" / "TableLevel.json");
    for (auto& row : table.at("mDataList"))
        riddles.push_back({"erase level " + std::to_string(row.value("LevelID", 0)) + " " + pTableColumn,
                           row.value(pTableColumn, "")});
    for (auto& file : DrawLevelFiles()) {
        const nlohmann::json level = ReadJson(file);
        const nlohmann::json* label = FindNode(level, "TxtRiddle");
        // A missing label or component becomes an empty text instead of being skipped, so the
        // level still counts and the test for empty riddles names it.
        const nlohmann::json* riddle = label ? ComponentFields(*label, "RiddleText") : nullptr;
        riddles.push_back({file.stem().string() + " " + pLevelField, riddle ? riddle->value(pLevelField, "") : ""});
    }
    return riddles;
}

// Pairs the erase table's column with the RiddleText field for the same language, in the order
// RiddlesIn takes them.
const std::pair<const char*, const char*> kLanguages[] = {
    {"TipEN", "mTextEN"}, {"TipCN", "mTextCN"}, {"TipJA", "mTextJA"}};
} // namespace

TEST(TextCoverage, EveryShippedStringHasAllItsGlyphsInTheFont) {
    ASSERT_EQ(TTF_Init(), 0);
    TTF_Font* font = TTF_OpenFont(engine::Fonts::kDefaultFontFile, 32);
    ASSERT_NE(font, nullptr) << TTF_GetError();
    std::vector<std::filesystem::path> files = {kAssets / "Config" / "LanguageConfig.json"};
    for (auto& entry : std::filesystem::recursive_directory_iterator(kAssets))
        if (entry.path().filename() == "TableLevel.json" || entry.path().filename() == "levels.json")
            files.push_back(entry.path());
    for (auto& file : DrawLevelFiles())
        files.push_back(file);
    int checked = 0;
    for (auto& file : files) {
        std::vector<std::string> strings;
        CollectStrings(ReadJson(file), strings);
        for (auto& text : strings)
            for (uint32_t cp : CodePoints(text)) {
                if (cp == '\n' || cp == '#') continue;
                // The 32-bit lookup also covers characters above U+FFFF. As an EXPECT it lets the
                // loop go on, so one run lists the missing glyphs of all the files.
                EXPECT_TRUE(TTF_GlyphIsProvided32(font, cp))
                    << file.filename() << ": U+" << std::hex << cp << " in \"" << text << "\"";
                ++checked;
            }
    }
    // Without this the test would pass if the files held no strings to look at.
    EXPECT_GT(checked, 0);
    TTF_CloseFont(font);
    TTF_Quit();
}

TEST(TextCoverage, EveryLevelHasItsRiddleInEachLanguage) {
    for (const auto& [column, field] : kLanguages) {
        std::vector<Riddle> riddles = RiddlesIn(column, field);
        // The 48 are the erase table's rows and the draw level files added together. A level
        // missing from either source shows up here, as it has no riddle entry that could be found
        // empty.
        EXPECT_EQ(riddles.size(), 48u) << column;
        for (const Riddle& riddle : riddles)
            EXPECT_FALSE(riddle.text.empty()) << riddle.where << " is empty";
    }
    // The draw levels' source list, from which the level objects are made.
    const nlohmann::json source = ReadJson(kAssets / "Image" / "LevelDraw" / "levels.json");
    for (auto& level : source.at("levels"))
        for (const char* key : {"riddleEN", "riddleCN", "riddleJA"})
            EXPECT_FALSE(level.value(key, "").empty()) << "levels.json id " << level.value("id", 0) << " " << key;
}

// The erase game shows the riddle in the game screen's "TxtTip", the draw game in its level object's "TxtRiddle".
// A Chinese or Japanese riddle takes one line of the ribbon; an English one may wrap but stays inside the label.
TEST(TextCoverage, EveryRiddleFitsItsRibbon) {
    struct Label {
        float width = 0, height = 0;
        int fontSize = 0;
    };
    auto labelOf = [](const nlohmann::json& pNode, engine::Vec2 pSize) {
        return Label{pSize.x, pSize.y, static_cast<int>(ComponentFields(pNode, "Text")->at("fontSize").get<float>())};
    };
    const nlohmann::json panel = ReadJson(kAssets / "View" / "PanelGame.json");
    const nlohmann::json* tip = FindNode(panel, "TxtTip");
    ASSERT_NE(tip, nullptr);
    const auto& tipSize = tip->at("rect").at("size");
    const Label erase = labelOf(*tip, {tipSize[0].get<float>(), tipSize[1].get<float>()});
    // The first draw level's label stands for the draw levels as a group: its size and font size
    // are used to measure each of their riddles.
    const nlohmann::json drawLevel = ReadJson(DrawLevelFiles().front());
    const nlohmann::json* riddle = FindNode(drawLevel, "TxtRiddle");
    ASSERT_NE(riddle, nullptr);
    // Draw levels keep the label's size in a RectTransform component's sizeDelta, while the panel
    // view keeps it under the node's rect.
    const auto& riddleSize = ComponentFields(*riddle, "RectTransform")->at("sizeDelta");
    const Label draw = labelOf(*riddle, {riddleSize[0].get<float>(), riddleSize[1].get<float>()});

    ASSERT_EQ(TTF_Init(), 0);
    for (const auto& [column, field] : kLanguages)
        for (const Riddle& level : RiddlesIn(column, field)) {
            // This is a starts-with test on the text built in RiddlesIn: "erase level 3 TipEN"
            // takes the panel's label, a draw level's file name the other one.
            const Label& label = level.where.rfind("erase", 0) == 0 ? erase : draw;
            TTF_Font* font = TTF_OpenFont(engine::Fonts::kDefaultFontFile, label.fontSize);
            ASSERT_NE(font, nullptr) << TTF_GetError();
            auto measure = [font](std::string_view pText) {
                // TTF_SizeUTF8 needs a terminated string, which a string_view doesn't promise,
                // hence the copy.
                int width = 0, height = 0;
                TTF_SizeUTF8(font, std::string(pText).c_str(), &width, &height);
                return width;
            };
            std::vector<std::string> lines = engine::BreakTextLines(level.text, measure, static_cast<int>(label.width));
            // Lines after the first add one line skip each, and the font height covers one full
            // line. With a skip of 40 and a height of 38, three lines take 2 * 40 + 38 = 118.
            float height = static_cast<float>(TTF_FontLineSkip(font)) * static_cast<float>(lines.size() - 1) +
                           static_cast<float>(TTF_FontHeight(font));
            std::string what = level.where + " \"" + level.text + "\" is " + std::to_string(measure(level.text)) +
                               " wide, the label " + std::to_string(static_cast<int>(label.width));
            // Wrapping the column in a string_view compares the characters; two plain char
            // pointers would be compared by address.
            if (std::string_view(column) != "TipEN") { EXPECT_EQ(lines.size(), 1u) << what; }
            EXPECT_LE(height, label.height) << what << ": " << lines.size() << " lines";
            TTF_CloseFont(font);
        }
    TTF_Quit();
}
