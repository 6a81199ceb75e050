/*
 * Reads a property list and flattens its root dictionary into key/value pairs. GetOrvikConfig and
 * GetAllFromXML build a path and have it checked, while GetAllFromPlist takes one as given; all
 * three end in ReadPairs, which turns a missing file or a PlistError into an error line and an
 * empty list. ToPairs called directly lets the PlistError through.
 */
#include "sdk/config/ORVLoadPlistConfig.h"

#include <fstream>
#include <iterator>
#include <optional>

#include "engine/core/Log.h"
#include "sdk/config/ORVFileTools.h"

namespace {
std::any ToAny(const PlistValue& pValue) {
    return std::visit(
        [](const auto& value) -> std::any {
            using T = std::decay_t<decltype(value)>;
            // An absent value becomes an empty std::any. A real is held as float, so an any_cast
            // to double fails on it.
            if constexpr (std::is_same_v<T, std::monostate>)
                return {};
            else if constexpr (std::is_same_v<T, double>)
                return static_cast<float>(value);
            else
                return value;
        },
        pValue.value);
}

std::vector<PlayerPrefPair> ReadPairs(const std::filesystem::path& pPath, bool pAsText) {
    std::error_code error;
    // The error_code overload answers false on a failed lookup instead of throwing
    // filesystem_error, which the catch below does not take.
    if (!std::filesystem::is_regular_file(pPath, error)) {
        engine::Log::Error(pPath.string() + " Not Exist!");
        return {};
    }
    try {
        if (!pAsText) return ORVLoadPlistConfig::ToPairs(ORVPlist::readPlist(pPath));
        std::ifstream in(pPath, std::ios::binary);
        std::string text(std::istreambuf_iterator<char>(in), {});
        return ORVLoadPlistConfig::ToPairs(ORVPlist::readPlistSource(text));
    } catch (const PlistError& e) {
        engine::Log::Error("Cannot read the configuration " + pPath.string() + ": " + e.what());
        return {};
    }
}
} // namespace

std::vector<PlayerPrefPair> ORVLoadPlistConfig::ToPairs(const PlistValue& pRoot) {
    const PlistDict* dict = pRoot.Get<PlistDict>();
    if (!dict) throw PlistError("The root of the property list is not a dictionary");
    std::vector<PlayerPrefPair> pairs;
    pairs.reserve(dict->size());
    for (const auto& [key, value] : *dict)
        pairs.emplace_back(key, ToAny(value));
    return pairs;
}

std::vector<PlayerPrefPair> ORVLoadPlistConfig::GetOrvikConfig(std::string_view pConfigFile, std::string_view pRegion) {
    std::string relative = "Configs/" + std::string(pRegion) + "/" + std::string(pConfigFile) + ".plist";
    // Each piece is checked alone because the joined path hides a leading slash: region "/x" gives
    // "Configs//x/...", which ResolveRelative would accept. An empty region or file name is
    // refused here too.
    if (!ORVFileTools::IsSafeRelativePath(pRegion) || !ORVFileTools::IsSafeRelativePath(pConfigFile)) {
        engine::Log::Error("Config path refused (absolute or leaves the assets folder): " + relative);
        return {};
    }
    std::optional<std::filesystem::path> file = ORVFileTools::ResolveRelative(relative);
    if (!file) return {};
    return GetAllFromPlist(*file);
}

std::vector<PlayerPrefPair> ORVLoadPlistConfig::GetAllFromPlist(const std::filesystem::path& pPath) {
    return ReadPairs(pPath, false);
}

std::vector<PlayerPrefPair> ORVLoadPlistConfig::GetAllFromXML(std::string_view pConfigPath) {
    std::optional<std::filesystem::path> file = ORVFileTools::ResolveRelative(std::string(pConfigPath) + ".xml");
    if (!file) return {};
    return ReadPairs(*file, true);
}
