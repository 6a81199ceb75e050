/*
 * Stores raster images in one file and reads them back by size. Write measures each image, cuts it
 * to the box around its non-zero pixels, compresses that box with zstd, and puts a header and an
 * index before the blobs. Open checks the header, index and tile occupancies and keeps them in
 * mEntries, leaving the pixels on disk; Find picks an entry by size, and Decode reopens the file
 * to unpack it. Decode takes the entry's box as already checked, so it needs an entry from a
 * successful Open of the same file. A hash of the source text tells outdated files from current
 * ones.
 */
#include "engine/render/CookedRasters.h"

#include <zstd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>

#include "engine/io/Resources.h"
#include "engine/render/DrawTarget.h"
#include "engine/render/TileMeasure.h"

namespace engine {

namespace {
constexpr char kMagic[8] = {'Q', 'B', 'R', 'A', 'S', 'T', 'E', 'R'};
// Open refuses every other number, so this has to change whenever the records or the blob layout
// change.
constexpr uint32_t kVersion = 2;
// Limits what Open allocates from the count it read: at most 64 * 48 = 3072 bytes of index.
constexpr uint32_t kMaxEntries = 64;
constexpr int kMaxSide = 8192;
constexpr int kCompressionLevel = 9;

// Fixed-size little-endian records, as written on the machines the game builds on.
struct FileHeader {
    char magic[8];
    uint32_t version;
    uint32_t count;
    uint64_t sourceHash;
    double width, height;
};
// At offset: the tile occupancies (tileBytes), then the compressed pixels (bytes).
struct FileEntry {
    uint32_t width, height;
    uint32_t boxX, boxY, boxWidth, boxHeight;
    // Either opaque is 1 and tileBytes 0, or opaque is 0 and there is one byte per tile; Open
    // refuses other pairings.
    uint32_t opaque, tileBytes;
    uint64_t offset, bytes;
};
// The structs go to disk as raw bytes, so padding or a changed field would alter the format: 8 + 4
// + 4 + 8 + 16 = 40 and 8 * 4 + 2 * 8 = 48.
static_assert(sizeof(FileHeader) == 40 && sizeof(FileEntry) == 48);

// Rounds up so that partly covered tiles at the right and bottom edges count, matching the loops
// in MeasureImage. If tiles were 64 wide and high, a 100 x 64 picture would have 2 * 1 of them.
int TileCount(uint32_t pWidth, uint32_t pHeight) {
    const uint32_t size = TileOccupancy::kTileSize;
    return static_cast<int>(((pWidth + size - 1) / size) * ((pHeight + size - 1) / size));
}

// The measure a draw makes of the image: opaque, or each tile's occupancy.
void MeasureImage(const CookedRasters::Image& pImage, bool& pOpaque, std::vector<uint8_t>& pTiles) {
    const int pitch = pImage.width * 4, size = TileOccupancy::kTileSize;
    pOpaque = AllOpaque(pImage.pixels, pitch, 0, 0, pImage.width, pImage.height);
    pTiles.clear();
    if (pOpaque) return;
    for (int y = 0; y < pImage.height; y += size)
        for (int x = 0; x < pImage.width; x += size)
            pTiles.push_back(MeasureTile(pImage.pixels, pitch, x, y, std::min(pImage.width, x + size),
                                         std::min(pImage.height, y + size)));
}

// The box around the pixels of an image that are not 0; empty (all 0) when there are none.
FileEntry ContentBox(const CookedRasters::Image& pImage) {
    int left = pImage.width, right = -1, top = -1, bottom = -1;
    for (int y = 0; y < pImage.height; ++y) {
        const uint32_t* row = pImage.pixels + static_cast<size_t>(y) * pImage.width;
        // For a row 0 0 7 0 5 0, first ends at 2 and last at 4.
        int first = 0, last = pImage.width - 1;
        while (first <= last && row[first] == 0)
            ++first;
        if (first > last) continue;
        // Needs no bound: row[first] is not 0, so the walk stops there at the latest.
        while (row[last] == 0)
            --last;
        if (top < 0) top = y;
        bottom = y;
        left = std::min(left, first);
        right = std::max(right, last);
    }
    FileEntry entry{};
    entry.width = static_cast<uint32_t>(pImage.width);
    entry.height = static_cast<uint32_t>(pImage.height);
    // top is still -1 when every row was empty; the box then keeps its zeros.
    if (top >= 0) {
        entry.boxX = static_cast<uint32_t>(left);
        entry.boxY = static_cast<uint32_t>(top);
        entry.boxWidth = static_cast<uint32_t>(right - left + 1);
        entry.boxHeight = static_cast<uint32_t>(bottom - top + 1);
    }
    return entry;
}

struct FileCloser {
    void operator()(std::FILE* pFile) const { std::fclose(pFile); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;
} // namespace

uint64_t CookedRasters::HashSource(std::string_view pSvgText) {
    uint64_t hash = 0xcbf29ce484222325ull; // FNV-1a
    // The bytes must be read as unsigned: a sign-extended char would give another hash for text
    // outside ASCII. The product wraps modulo 2^64 by design of the hash.
    for (unsigned char c : pSvgText)
        hash = (hash ^ c) * 0x100000001b3ull;
    return hash;
}

std::filesystem::path CookedRasters::FileFor(const std::filesystem::path& pSvgFile) {
    const std::filesystem::path& rasters = Resources::RasterRoot();
    if (rasters.empty()) return {};
    std::filesystem::path relative = pSvgFile.lexically_relative(Resources::Root());
    // A file outside the resource root comes out as "../something" and would lead out of the
    // raster root, so it gets no raster path. The comparison is purely textual and does not look
    // at the disk.
    if (relative.empty() || relative.is_absolute() || *relative.begin() == "..") return {};
    std::filesystem::path file = rasters / relative;
    // Appended after the source's own extension, not in place of it, so sources differing only in
    // extension keep separate files.
    file += kExtension;
    return file;
}

CookedRasters::Status CookedRasters::Open(const std::filesystem::path& pFile, uint64_t pSourceHash,
                                          std::string& pError) {
    mFile = pFile;
    // Cleared before anything can fail, so after any status but Ready Find answers null.
    mEntries.clear();
    FilePtr file(std::fopen(pFile.c_str(), "rb"));
    if (!file) return Status::Missing;
    FileHeader header{};
    // The sizes are tested as !(a > 0 && b > 0) so that a NaN is refused too.
    if (std::fread(&header, sizeof header, 1, file.get()) != 1 || std::memcmp(header.magic, kMagic, 8) != 0 ||
        header.version != kVersion || header.count == 0 || header.count > kMaxEntries ||
        !(header.width > 0 && header.height > 0)) {
        pError = "not a rasters file of this version";
        return Status::Damaged;
    }
    if (header.sourceHash != pSourceHash) return Status::Stale;
    std::vector<FileEntry> entries(header.count);
    if (std::fread(entries.data(), sizeof(FileEntry), entries.size(), file.get()) != entries.size()) {
        pError = "its index is cut short";
        return Status::Damaged;
    }
    std::fseek(file.get(), 0, SEEK_END);
    const uint64_t length = static_cast<uint64_t>(std::ftell(file.get()));
    for (const FileEntry& e : entries) {
        if (e.width == 0 || e.height == 0 || e.width > kMaxSide || e.height > kMaxSide || e.offset > length ||
            uint64_t{e.tileBytes} + e.bytes > length - e.offset) {
            pError = "its index names pixels outside the file";
            mEntries.clear();
            return Status::Damaged;
        }
        // Compared with the space left of the picture, because boxX + boxWidth could wrap in 32
        // bits. A box has both sides or neither; 0 x 0 means an all-zero picture.
        if (e.boxX > e.width || e.boxWidth > e.width - e.boxX || e.boxY > e.height || e.boxHeight > e.height - e.boxY ||
            (e.boxWidth == 0) != (e.boxHeight == 0)) {
            pError = "its index names a box outside its picture";
            mEntries.clear();
            return Status::Damaged;
        }
        Entry entry;
        entry.width = static_cast<int>(e.width);
        entry.height = static_cast<int>(e.height);
        entry.boxX = static_cast<int>(e.boxX);
        entry.boxY = static_cast<int>(e.boxY);
        entry.boxWidth = static_cast<int>(e.boxWidth);
        entry.boxHeight = static_cast<int>(e.boxHeight);
        // Steps over the occupancies to the compressed pixels: offset 1000 with 12 tile bytes
        // gives 1012.
        entry.offset = e.offset + e.tileBytes;
        entry.bytes = e.bytes;
        entry.opaque = e.opaque == 1;
        entry.tiles.resize(e.tileBytes);
        const bool tilesFit = e.opaque == 1
                                  ? e.tileBytes == 0
                                  : e.opaque == 0 && static_cast<int>(e.tileBytes) == TileCount(e.width, e.height);
        if (!tilesFit || std::fseek(file.get(), static_cast<long>(e.offset), SEEK_SET) != 0 ||
            std::fread(entry.tiles.data(), 1, entry.tiles.size(), file.get()) != entry.tiles.size() ||
            std::any_of(entry.tiles.begin(), entry.tiles.end(), [](uint8_t t) { return t > TileOccupancy::kOpaque; })) {
            pError = "its tile measures do not fit its picture";
            mEntries.clear();
            return Status::Damaged;
        }
        mEntries.push_back(std::move(entry));
    }
    mWidth = header.width;
    mHeight = header.height;
    return Status::Ready;
}

// Matches exact sizes only. The pointer leads into mEntries, so the next Open makes it invalid.
const CookedRasters::Entry* CookedRasters::Find(int pWidth, int pHeight) const {
    for (const Entry& e : mEntries)
        if (e.width == pWidth && e.height == pHeight) return &e;
    return nullptr;
}

// pArgb must hold width * height pixels that are already 0: only the span from the box's first
// pixel to its last is written, so anything outside it keeps its old content.
bool CookedRasters::Decode(const Entry& pEntry, uint32_t* pArgb, std::string& pError) const {
    FilePtr file(std::fopen(mFile.c_str(), "rb"));
    std::vector<char> compressed(pEntry.bytes);
    if (!file || std::fseek(file.get(), static_cast<long>(pEntry.offset), SEEK_SET) != 0 ||
        std::fread(compressed.data(), 1, compressed.size(), file.get()) != compressed.size()) {
        pError = "its pixels cannot be read";
        return false;
    }
    const size_t width = static_cast<size_t>(pEntry.width), boxWidth = static_cast<size_t>(pEntry.boxWidth);
    const size_t boxHeight = static_cast<size_t>(pEntry.boxHeight);
    const size_t expected = boxWidth * boxHeight * 4;
    // Write compresses in a single call, so the frame records its size. The values zstd answers
    // for an unknown size or a bad frame are huge and fail the comparison as well.
    if (ZSTD_getFrameContentSize(compressed.data(), compressed.size()) != expected) {
        pError = "its pixels have the wrong size";
        return false;
    }
    // The box's rows are decoded one after the other from its first pixel on, then moved apart to their places,
    // the last row first; what they leave behind is cleared. All of it lies within the box's rows.
    uint32_t* box = pArgb + static_cast<size_t>(pEntry.boxY) * width + static_cast<size_t>(pEntry.boxX);
    size_t decoded = ZSTD_decompress(box, expected, compressed.data(), compressed.size());
    if (ZSTD_isError(decoded) || decoded != expected) {
        pError = std::string("its pixels do not decode (") +
                 (ZSTD_isError(decoded) ? ZSTD_getErrorName(decoded) : "short") + ")";
        // A failed decode may have written part of the rows; zeroing returns the buffer to its
        // empty state.
        if (expected > 0) std::memset(box, 0, expected);
        return false;
    }
    // Rows as wide as the picture already lie in their places, and an empty box has none.
    if (boxWidth == width || boxHeight == 0) return true;
    // With width 10 and a 4 x 3 box, row 2 moves from pixel 8 to 20, then row 1 from 4 to 10. The
    // other order would overwrite row 2, still at 8 to 11. Row 0 stays.
    for (size_t row = boxHeight - 1; row > 0; --row)
        std::memmove(box + row * width, box + row * boxWidth, boxWidth * 4);
    const size_t packed = boxWidth * boxHeight;
    // In the same example 12 pixels were packed: 4 to 9 are cleared after row 0, and the loop ends
    // because row 1's gap would start at 14, past the packed data.
    for (size_t row = 0; row * width + boxWidth < packed; ++row) {
        const size_t gap = row * width + boxWidth;
        std::memset(box + gap, 0, (std::min(packed, gap + (width - boxWidth)) - gap) * 4);
    }
    return true;
}

bool CookedRasters::Write(const std::filesystem::path& pFile, uint64_t pSourceHash, double pWidth, double pHeight,
                          const std::vector<Image>& pImages, std::string& pError) {
    if (pImages.empty() || pImages.size() > kMaxEntries) {
        pError = "between 1 and 64 rasters are written";
        return false;
    }
    ZSTD_CCtx* context = ZSTD_createCCtx();
    ZSTD_CCtx_setParameter(context, ZSTD_c_compressionLevel, kCompressionLevel);
    // zstd checks this sum while decompressing, so pixels damaged on disk make Decode fail instead
    // of showing up.
    ZSTD_CCtx_setParameter(context, ZSTD_c_checksumFlag, 1);
    std::vector<std::vector<char>> blobs;
    std::vector<FileEntry> entries;
    std::vector<uint32_t> boxPixels;
    for (const Image& image : pImages) {
        FileEntry entry = ContentBox(image);
        bool opaque = false;
        std::vector<uint8_t> tiles;
        // Measures the whole picture, not the box, since Open expects the tile count of the full
        // size.
        MeasureImage(image, opaque, tiles);
        entry.opaque = opaque ? 1 : 0;
        entry.tileBytes = static_cast<uint32_t>(tiles.size());
        entries.push_back(entry);
        boxPixels.clear();
        // An empty box adds no pixels; zstd still writes a frame, with content size 0, which
        // Decode accepts.
        for (uint32_t y = entry.boxY; y < entry.boxY + entry.boxHeight; ++y) {
            const uint32_t* row = image.pixels + static_cast<size_t>(y) * image.width + entry.boxX;
            boxPixels.insert(boxPixels.end(), row, row + entry.boxWidth);
        }
        const size_t bytes = boxPixels.size() * 4;
        std::vector<char> blob(ZSTD_compressBound(bytes));
        size_t written = ZSTD_compress2(context, blob.data(), blob.size(), boxPixels.data(), bytes);
        if (ZSTD_isError(written)) {
            pError = std::string("cannot compress: ") + ZSTD_getErrorName(written);
            ZSTD_freeCCtx(context);
            return false;
        }
        blob.resize(written);
        // The occupancies go in front of the pixels, the order in which Open and Decode look for
        // them.
        blob.insert(blob.begin(), tiles.begin(), tiles.end());
        blobs.push_back(std::move(blob));
    }
    ZSTD_freeCCtx(context);

    FileHeader header{};
    std::memcpy(header.magic, kMagic, 8);
    header.version = kVersion;
    header.count = static_cast<uint32_t>(pImages.size());
    header.sourceHash = pSourceHash;
    header.width = pWidth;
    header.height = pHeight;
    // Blobs follow the index without gaps: with two images the first starts at 40 + 2 * 48 = 136.
    uint64_t offset = sizeof(FileHeader) + sizeof(FileEntry) * pImages.size();
    for (size_t i = 0; i < pImages.size(); ++i) {
        entries[i].offset = offset;
        entries[i].bytes = blobs[i].size() - entries[i].tileBytes;
        offset += blobs[i].size();
    }
    std::error_code ec;
    // The error is not looked at here; a folder that is still missing makes the write below fail.
    std::filesystem::create_directories(pFile.parent_path(), ec);
    std::filesystem::path partial = pFile;
    // Written beside the target and renamed at the end, so a write that breaks off leaves the
    // previous file in place.
    partial += ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&header), sizeof header);
        out.write(reinterpret_cast<const char*>(entries.data()),
                  static_cast<std::streamsize>(sizeof(FileEntry) * entries.size()));
        for (const auto& blob : blobs)
            out.write(blob.data(), static_cast<std::streamsize>(blob.size()));
        // The stream remembers earlier failures, so this one test also covers the opening and
        // every write above. The block closes the file before the rename.
        if (!out.flush()) {
            pError = "cannot write " + partial.string();
            return false;
        }
    }
    std::filesystem::rename(partial, pFile, ec);
    if (ec) {
        pError = "cannot write " + pFile.string() + ": " + ec.message();
        return false;
    }
    return true;
}

} // namespace engine
