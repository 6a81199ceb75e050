// Rasters of one SVG made at build time (zstd-compressed ARGB8888 per size, only the box around the pixels that are
// not transparent black), so that a picture drawn at a cooked size is decoded rather than rasterised. The file is
// bound to its SVG by a hash of the SVG's text.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class CookedRasters {
public:
    static constexpr const char* kExtension = ".rasters";

    struct Entry {
        int width = 0, height = 0;
        // The box holding every pixel that is not 0 (transparent black); empty for an empty picture.
        int boxX = 0, boxY = 0, boxWidth = 0, boxHeight = 0;
        uint64_t offset = 0, bytes = 0; // of the compressed pixels of the box, row by row, in the file
        // What a draw measures of the pixels: all opaque, or else each tile's TileOccupancy (row-major).
        bool opaque = false;
        std::vector<uint8_t> tiles;
    };
    // One raster to write: straight-alpha ARGB8888, rows of pWidth values, top first.
    struct Image {
        int width = 0, height = 0;
        const uint32_t* pixels = nullptr;
    };
    enum class Status { Ready, Missing, Stale, Damaged };

    static uint64_t HashSource(std::string_view pSvgText);
    // Where the rasters of an SVG under the resources root are kept (under Resources::RasterRoot()); empty when
    // there is no raster folder or the SVG lies outside the root.
    static std::filesystem::path FileFor(const std::filesystem::path& pSvgFile);

    // Reads the file's index: Missing when there is no file, Stale when it was made from another text, Damaged
    // (with the reason in pError) when it cannot be read as rasters.
    Status Open(const std::filesystem::path& pFile, uint64_t pSourceHash, std::string& pError);
    // The SVG's intrinsic size, as recorded when the rasters were made.
    double Width() const { return mWidth; }
    double Height() const { return mHeight; }
    const std::vector<Entry>& Entries() const { return mEntries; }
    const Entry* Find(int pWidth, int pHeight) const;
    const std::filesystem::path& File() const { return mFile; }
    // Decodes one raster into pArgb (pEntry.width x pEntry.height values, all 0 on entry: only the entry's box is
    // written, so the pages outside it stay untouched). Safe on any thread.
    bool Decode(const Entry& pEntry, uint32_t* pArgb, std::string& pError) const;

    static bool Write(const std::filesystem::path& pFile, uint64_t pSourceHash, double pWidth, double pHeight,
                      const std::vector<Image>& pImages, std::string& pError);

private:
    std::filesystem::path mFile;
    double mWidth = 0, mHeight = 0;
    std::vector<Entry> mEntries;
};

} // namespace engine
