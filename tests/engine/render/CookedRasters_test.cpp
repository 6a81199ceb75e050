// Rasters cooked at build time: the same pixels as rasterising, for every shipped SVG; pictures load through them;
// a stale or damaged rasters file is logged and the SVG rasterised instead.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/io/Resources.h"
#include "engine/render/CookedRasters.h"
#include "engine/render/Sprite.h"
#include "engine/render/SvgDocument.h"
#include "engine/render/TileMeasure.h"
#include "support/EngineFixture.h"
#include "support/TempAssets.h"

using namespace engine;

namespace {
std::string ReadAll(const std::filesystem::path& pFile) {
    std::ifstream in(pFile, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<uint32_t> Rasterise(const std::string& pSvgText, int pWidth, int pHeight) {
    std::string error;
    auto document = SvgDocument::Parse(pSvgText, error);
    EXPECT_TRUE(document) << error;
    std::vector<uint32_t> pixels(static_cast<size_t>(pWidth) * pHeight, 0u);
    if (document) { EXPECT_TRUE(document->Render(pixels.data(), pWidth, pHeight, "test", error)) << error; }
    return pixels;
}

bool SamePixels(const SDL_Surface* pSurface, const std::vector<uint32_t>& pExpected) {
    if (!pSurface || pExpected.size() != static_cast<size_t>(pSurface->w) * pSurface->h) return false;
    for (int y = 0; y < pSurface->h; ++y)
        if (std::memcmp(static_cast<const uint8_t*>(pSurface->pixels) + y * pSurface->pitch,
                        pExpected.data() + static_cast<size_t>(y) * pSurface->w, pSurface->w * 4u) != 0)
            return false;
    return true;
}

constexpr const char* kBadge = R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20">
<rect width="20" height="20" fill="#f00"/><circle cx="30" cy="10" r="9" fill="#00f" fill-opacity="0.5"/></svg>)";
} // namespace

TEST(CookedRastersShipped, EveryShippedSvgIsCookedAndDecodesToTheRasterisedPixels) {
    const std::filesystem::path assets = QB_SOURCE_ASSETS_DIR, rasters = QB_TEST_BINARY_DIR "/assets/rasters";
    int checked = 0;
    for (const auto& item : std::filesystem::recursive_directory_iterator(assets)) {
        if (item.path().extension() != ".svg") continue;
        const std::string text = ReadAll(item.path());
        std::filesystem::path file = rasters / item.path().lexically_relative(assets);
        file += CookedRasters::kExtension;
        CookedRasters cooked;
        std::string error;
        ASSERT_EQ(cooked.Open(file, CookedRasters::HashSource(text), error), CookedRasters::Status::Ready)
            << file << " " << error;
        for (const CookedRasters::Entry& entry : cooked.Entries()) {
            std::vector<uint32_t> decoded(static_cast<size_t>(entry.width) * entry.height);
            ASSERT_TRUE(cooked.Decode(entry, decoded.data(), error)) << file << " " << error;
            EXPECT_TRUE(decoded == Rasterise(text, entry.width, entry.height))
                << item.path() << " at " << entry.width << "x" << entry.height;
            // The measure kept with the pixels is the one a draw would make of them.
            const int pitch = entry.width * 4, size = TileOccupancy::kTileSize;
            EXPECT_EQ(entry.opaque, AllOpaque(decoded.data(), pitch, 0, 0, entry.width, entry.height));
            std::vector<uint8_t> tiles;
            for (int y = 0; !entry.opaque && y < entry.height; y += size)
                for (int x = 0; x < entry.width; x += size)
                    tiles.push_back(MeasureTile(decoded.data(), pitch, x, y, std::min(entry.width, x + size),
                                                std::min(entry.height, y + size)));
            EXPECT_EQ(entry.tiles, tiles) << item.path() << " at " << entry.width << "x" << entry.height;
        }
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

class CookedRastersTest : public EngineTest {
protected:
    CookedRastersTest() {
        assets.Write("Image/Badge.svg", kBadge);
        Resources::SetRasterRoot(assets.Root() / "rasters");
    }
    // Cooks the badge as the build step does: its own size and 80x40.
    void Cook(const std::string& pSvgText) {
        auto own = Rasterise(pSvgText, 40, 20), twice = Rasterise(pSvgText, 80, 40);
        std::string error;
        ASSERT_TRUE(CookedRasters::Write(RastersFile(), CookedRasters::HashSource(pSvgText), 40, 20,
                                         {{40, 20, own.data()}, {80, 40, twice.data()}}, error))
            << error;
    }
    std::filesystem::path RastersFile() const { return assets.Root() / "rasters/Image/Badge.svg.rasters"; }
    void Damage(size_t pFromEnd) {
        std::fstream file(RastersFile(), std::ios::in | std::ios::out | std::ios::binary);
        file.seekg(-static_cast<std::streamoff>(pFromEnd), std::ios::end);
        char c = 0;
        file.read(&c, 1);
        file.seekp(-static_cast<std::streamoff>(pFromEnd), std::ios::end);
        c = static_cast<char>(c ^ 0x5A);
        file.write(&c, 1);
    }

    TempAssets assets;
    LogCapture log;
};

TEST_F(CookedRastersTest, CookedSizesAreDecodedAndOtherSizesRasterised) {
    Cook(kBadge);
    auto sprite = Sprite::Load("Image/Badge");
    ASSERT_TRUE(sprite);
    EXPECT_TRUE(sprite->IsVector());
    EXPECT_EQ(sprite->Size(), (Vec2{40, 20}));
    EXPECT_TRUE(SamePixels(sprite->RasterFor(1.0f), Rasterise(kBadge, 40, 20)));
    EXPECT_TRUE(SamePixels(sprite->RasterFor(0.5f), Rasterise(kBadge, 20, 10))) << "not cooked: rasterised";
    sprite->PrepareAsync(2.0f);
    EXPECT_TRUE(SamePixels(sprite->RasterFor(2.0f), Rasterise(kBadge, 80, 40)));
    EXPECT_TRUE(log.Lines().empty());
}

// Only the box around the visible pixels is kept: pictures with margins on any side, a lone pixel, a full one and
// an empty one decode to their own pixels, and the sprite knows the box its raster was decoded into.
TEST_F(CookedRastersTest, RastersKeepTheBoxAroundTheirVisiblePixels) {
    struct Case {
        const char* name;
        int width, height;
        PixelRect visible; // filled with distinct words, 0 elsewhere
    };
    const std::vector<Case> cases = {
        {"margins all round", 37, 23, {5, 3, 20, 9}},
        {"touching the left and top", 16, 16, {0, 0, 7, 5}},
        {"touching the right and bottom", 16, 16, {9, 11, 7, 5}},
        {"one pixel", 9, 7, {8, 0, 1, 1}},
        {"full width, some rows", 12, 10, {0, 4, 12, 2}},
        {"everything", 8, 8, {0, 0, 8, 8}},
        {"nothing", 8, 8, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint32_t> pixels(static_cast<size_t>(c.width) * c.height, 0u);
        for (int y = c.visible.y; y < c.visible.y + c.visible.h; ++y)
            for (int x = c.visible.x; x < c.visible.x + c.visible.w; ++x)
                pixels[static_cast<size_t>(y) * c.width + x] = 0x80000000u | static_cast<uint32_t>(y * 1000 + x);
        std::string error;
        ASSERT_TRUE(
            CookedRasters::Write(RastersFile(), 7, c.width, c.height, {{c.width, c.height, pixels.data()}}, error))
            << error;
        CookedRasters cooked;
        ASSERT_EQ(cooked.Open(RastersFile(), 7, error), CookedRasters::Status::Ready) << error;
        const CookedRasters::Entry& entry = cooked.Entries().at(0);
        EXPECT_EQ((PixelRect{entry.boxX, entry.boxY, entry.boxWidth, entry.boxHeight}), c.visible);
        std::vector<uint32_t> decoded(pixels.size(), 0u);
        ASSERT_TRUE(cooked.Decode(entry, decoded.data(), error)) << error;
        EXPECT_EQ(decoded, pixels);
    }

    // A sprite's cooked raster carries its box; a rasterised one is known only as a whole.
    Cook(kBadge);
    auto sprite = Sprite::Load("Image/Badge");
    ASSERT_TRUE(sprite);
    CookedRasters cooked;
    std::string error;
    ASSERT_EQ(cooked.Open(RastersFile(), CookedRasters::HashSource(kBadge), error), CookedRasters::Status::Ready);
    const CookedRasters::Entry& own = *cooked.Find(40, 20);
    EXPECT_EQ(sprite->RasterContent(1.0f), (PixelRect{own.boxX, own.boxY, own.boxWidth, own.boxHeight}));
    EXPECT_EQ(sprite->RasterContent(0.5f), (PixelRect{0, 0, 20, 10}));
}

// An uncooked size asked for ahead: the worker parses the picture as well as rasterising it, and the document it
// parsed serves the sizes after; one that cannot be parsed is logged once and yields no raster.
TEST_F(CookedRastersTest, AnUncookedSizeAskedAheadIsParsedAndRasterisedOnTheWorker) {
    Cook(kBadge);
    auto sprite = Sprite::Load("Image/Badge");
    ASSERT_TRUE(sprite);
    sprite->PrepareAsync(0.5f);
    EXPECT_TRUE(sprite->IsPreparing());
    EXPECT_TRUE(SamePixels(sprite->RasterFor(0.5f), Rasterise(kBadge, 20, 10)));
    EXPECT_TRUE(SamePixels(sprite->RasterFor(0.25f), Rasterise(kBadge, 10, 5))) << "the worker's document kept";
    sprite->PrepareAsync(3.0f);
    sprite.reset(); // dropped while the worker draws: safe
    EXPECT_TRUE(log.Lines().empty());

    // Cooked pixels for a text that is no SVG: the cooked size shows, another cannot be drawn.
    const std::string broken = "<svg";
    assets.Write("Image/Badge.svg", broken);
    auto own = Rasterise(kBadge, 40, 20);
    std::string error;
    ASSERT_TRUE(
        CookedRasters::Write(RastersFile(), CookedRasters::HashSource(broken), 40, 20, {{40, 20, own.data()}}, error))
        << error;
    Resources::UnloadAll();
    LogCapture caught;
    auto unreadable = Sprite::Load("Image/Badge");
    ASSERT_TRUE(unreadable);
    EXPECT_TRUE(SamePixels(unreadable->RasterFor(1.0f), own));
    unreadable->PrepareAsync(0.5f);
    EXPECT_EQ(unreadable->RasterFor(0.5f), nullptr);
    EXPECT_EQ(unreadable->RasterFor(0.25f), nullptr);
    auto lines = caught.Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].first, LogLevel::Error);
    EXPECT_NE(lines[0].second.find("Picture cannot be read: "), std::string::npos) << lines[0].second;
}

TEST_F(CookedRastersTest, StaleOrDamagedRastersAreLoggedAndTheSvgRasterised) {
    const std::string changed = std::string(kBadge).replace(std::string(kBadge).find("#f00"), 4, "#0f0");
    struct Case {
        const char* name;
        std::function<void()> spoil;
        LogLevel level;
        const char* logged;
        bool prepared; // the damaged size asked for ahead, on a worker
    };
    const std::vector<Case> cases = {
        {"svg changed since", [&] { assets.Write("Image/Badge.svg", changed); }, LogLevel::Warning,
         "Picture changed since its rasters were made", false},
        {"pixels damaged", [&] { Damage(30); }, LogLevel::Error, "cannot be used", false},
        {"pixels damaged, prepared ahead", [&] { Damage(30); }, LogLevel::Error, "cannot be used", true},
        {"cut short", [&] { std::filesystem::resize_file(RastersFile(), 50); }, LogLevel::Error, "cannot be used",
         false},
        {"not a rasters file", [&] { std::ofstream(RastersFile()) << "<svg/>"; }, LogLevel::Error, "not a rasters file",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        assets.Write("Image/Badge.svg", kBadge);
        Cook(kBadge);
        c.spoil();
        Resources::UnloadAll();
        const std::string current = ReadAll(assets.Root() / "Image/Badge.svg");
        LogCapture caught;
        auto sprite = Sprite::Load("Image/Badge");
        ASSERT_TRUE(sprite);
        EXPECT_EQ(sprite->Size(), (Vec2{40, 20}));
        if (c.prepared) sprite->PrepareAsync(2.0f);
        EXPECT_TRUE(SamePixels(sprite->RasterFor(1.0f), Rasterise(current, 40, 20)));
        // Once found unusable, the rasters are not tried again.
        EXPECT_TRUE(SamePixels(sprite->RasterFor(2.0f), Rasterise(current, 80, 40)));
        auto lines = caught.Lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].first, c.level);
        EXPECT_NE(lines[0].second.find(c.logged), std::string::npos) << lines[0].second;
    }
}

// A raster decoded ahead for a draw is what a draw of that size takes; a draw of another size leaves it unused
// (dropped, never stretched into place); damaged pixels found by the worker are logged once, as by a draw.
TEST_F(CookedRastersTest, ARasterDecodedAheadIsTakenOnlyByADrawOfItsSize) {
    struct Case {
        const char* name;
        float drawnScale;
        bool damaged;
        size_t bytesAfter; // of rasters held after the draw
        size_t errors;
    };
    const Case cases[] = {
        {"same size", 2.0f, false, 80 * 40 * 4, 0},
        {"another size", 1.0f, false, 40 * 20 * 4, 0},
        {"same size, damaged", 2.0f, true, 80 * 40 * 4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Cook(kBadge);
        if (c.damaged) Damage(30);
        Resources::UnloadAll();
        LogCapture caught;
        auto sprite = Sprite::Load("Image/Badge");
        ASSERT_TRUE(sprite);
        sprite->DecodeAheadForDraw(2.0f, 5);
        const SDL_Surface* drawn = sprite->RasterFor(c.drawnScale);
        ASSERT_TRUE(drawn);
        int width = static_cast<int>(40 * c.drawnScale), height = static_cast<int>(20 * c.drawnScale);
        EXPECT_TRUE(SamePixels(drawn, Rasterise(kBadge, width, height)));
        EXPECT_EQ(sprite->RasterBytes(), c.bytesAfter);
        EXPECT_EQ(caught.Lines().size(), c.errors);
        // Dropping the sprite with a decoding under way is safe.
        sprite->DecodeAheadForDraw(0.5f, 6); // not cooked at that size: nothing starts
        sprite->ReleaseRasters();
        sprite->DecodeAheadForDraw(2.0f, 7);
        sprite.reset();
    }
}
