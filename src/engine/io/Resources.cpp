/*
 * Turns resource paths into files under an overlay or a root folder and reads them as text or
 * parsed JSON. LoadJson goes through LoadText, which goes through Resolve, and a failure at any
 * stage comes back as an empty optional. The folders are state shared by the whole process, and
 * changing one raises the generation number by which caches notice the change. The raster folder
 * is chosen on first request and then remembered.
 */
#include "engine/io/Resources.h"

#include <algorithm>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/io/JsonLimits.h"

namespace engine {

namespace {
std::filesystem::path gRoot = QB_SOURCE_ASSETS_DIR;
std::filesystem::path gOverlay;
std::filesystem::path gRasterRoot;
bool gRasterRootChosen = false;
int gGeneration = 0;

// Judges the path's parts without touching the disk: "a/../b" is refused even though it would end
// up inside, while "a..b" passes as an ordinary name.
bool StaysInsideRoot(std::string_view pPath) {
    std::filesystem::path p(pPath);
    if (p.is_absolute()) return false;
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}
} // namespace

void Resources::SetRoot(const std::filesystem::path& pRoot) {
    gRoot = pRoot;
    gOverlay.clear();
    // This also drops a folder given to SetRasterRoot, so that call has to come after SetRoot.
    gRasterRootChosen = false;
    UnloadAll();
}

void Resources::SetRasterRoot(const std::filesystem::path& pRasters) {
    gRasterRoot = pRasters;
    // Set for an empty path too, which therefore means no rasters instead of starting a search.
    gRasterRootChosen = true;
    UnloadAll();
}

const std::filesystem::path& Resources::RasterRoot() {
    if (!gRasterRootChosen) {
        // Marked before looking, so a search that finds nothing is not repeated on every call.
        gRasterRootChosen = true;
        gRasterRoot.clear();
        std::error_code ec;
        std::filesystem::path root = std::filesystem::absolute(gRoot, ec).lexically_normal();
        // With a trailing slash, "/x/assets/" has "/x/assets" as its parent; dropping the slash
        // first makes the result "/x/rasters".
        if (!root.has_filename()) root = root.parent_path();
        std::filesystem::path beside = root.parent_path() / "rasters";
        if (!gRoot.empty() && std::filesystem::is_directory(beside, ec))
            gRasterRoot = beside;
        else if (std::filesystem::is_directory(QB_BUILD_RASTERS_DIR, ec) &&
                 std::filesystem::equivalent(gRoot, QB_SOURCE_ASSETS_DIR, ec))
            gRasterRoot = QB_BUILD_RASTERS_DIR;
    }
    return gRasterRoot;
}

const std::filesystem::path& Resources::Root() { return gRoot; }

void Resources::SetOverlay(const std::filesystem::path& pOverlay) {
    gOverlay = pOverlay;
    UnloadAll();
}

const std::filesystem::path& Resources::Overlay() { return gOverlay; }

std::optional<std::filesystem::path> Resources::Resolve(std::string_view pPath) {
    if (pPath.empty() || !StaysInsideRoot(pPath)) return std::nullopt;
    std::error_code ec;
    // Every extension is tried in one folder before the next, so "a.png" in the overlay wins over
    // "a.json" in the root.
    for (const std::filesystem::path* folder : {&gOverlay, &gRoot}) {
        if (folder->empty()) continue;
        std::filesystem::path base = *folder / std::filesystem::path(pPath);
        if (base.has_extension() && std::filesystem::is_regular_file(base, ec)) return base;
        for (const char* ext : {".json", ".svg", ".png"}) {
            std::filesystem::path candidate = base;
            // Appends instead of replacing: "v1.2" becomes "v1.2.json".
            candidate += ext;
            if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
        }
    }
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view pPath) {
    auto file = Resolve(pPath);
    if (!file) return std::nullopt;
    // Opened at the end so that tellg gives the size; a failed tellg (-1) counts as 0.
    std::ifstream in(*file, std::ios::binary | std::ios::ate);
    if (!in) {
        Log::Error("Resource cannot be read: " + file->string());
        return std::nullopt;
    }
    // Read in one piece into a string of the file's size.
    std::string text(static_cast<size_t>(std::max<std::streamoff>(in.tellg(), 0)), '\0');
    in.seekg(0);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    if (in.gcount() != static_cast<std::streamsize>(text.size())) {
        Log::Error("Resource cannot be read: " + file->string());
        return std::nullopt;
    }
    return text;
}

std::optional<nlohmann::json> Resources::LoadJson(std::string_view pPath) {
    auto text = LoadText(pPath);
    if (!text) return std::nullopt;
    try {
        return ParseBoundedJson(*text);
    } catch (const std::exception& e) {
        Log::Error("Resource " + std::string(pPath) + " is not valid JSON: " + e.what());
        return std::nullopt;
    }
}

void Resources::UnloadAll() { ++gGeneration; }

int Resources::Generation() { return gGeneration; }

std::filesystem::path Resources::DefaultRoot(const std::filesystem::path& pExecutable) {
    std::error_code ec;
    std::filesystem::path installed = pExecutable.parent_path() / ".." / "share" / "quenbrollet" / "assets";
    if (std::filesystem::is_directory(installed, ec)) return std::filesystem::weakly_canonical(installed, ec);
    std::filesystem::path configured = QB_INSTALLED_ASSETS_DIR;
    // The source tree wins when both folders exist, and is also the unchecked last resort.
    if (std::filesystem::is_directory(configured, ec) && !std::filesystem::is_directory(QB_SOURCE_ASSETS_DIR, ec))
        return configured;
    return QB_SOURCE_ASSETS_DIR;
}

} // namespace engine
