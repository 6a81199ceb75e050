// Resources by path from the assets folder ("Config/GameConfig" finds Config/GameConfig.json).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

class Resources {
public:
    // Setting the root clears the overlay.
    static void SetRoot(const std::filesystem::path& pRoot);
    static const std::filesystem::path& Root();
    // A folder searched before the root (one game's own assets over the shared ones); empty: none.
    static void SetOverlay(const std::filesystem::path& pOverlay);
    static const std::filesystem::path& Overlay();
    // The folder of the rasters made from the root's SVGs at build time, mirroring the root (see CookedRasters):
    // "rasters" beside the root when there is one (an installed game), else the build's own for the source tree's
    // assets; empty: none. Setting the root chooses it again.
    static void SetRasterRoot(const std::filesystem::path& pRasters);
    static const std::filesystem::path& RasterRoot();

    // The file of a resource path: the path as given when it names a file, else the first of
    // ".json", ".svg", ".png" appended; the overlay first, then the root. None for a missing file or a
    // path that leaves the folders.
    static std::optional<std::filesystem::path> Resolve(std::string_view pPath);
    static std::optional<std::string> LoadText(std::string_view pPath);
    // Parsed JSON; a file that does not parse (or nests deeper than 256) is logged as an error, naming the resource,
    // and yields none.
    static std::optional<nlohmann::json> LoadJson(std::string_view pPath);

    // Forgets loaded assets: caches keyed by Generation() reload on next use.
    static void UnloadAll();
    static int Generation();

    // The default assets folder: beside an installed program, else the source tree's.
    static std::filesystem::path DefaultRoot(const std::filesystem::path& pExecutable);
};

} // namespace engine
