#include "engine/io/Resources.h"

#include <fstream>
#include <sstream>

#include "engine/core/Log.h"

namespace engine {

namespace {
std::filesystem::path gRoot = QB_SOURCE_ASSETS_DIR;
int gGeneration = 0;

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
    UnloadAll();
}

const std::filesystem::path& Resources::Root() { return gRoot; }

std::optional<std::filesystem::path> Resources::Resolve(std::string_view pPath) {
    if (pPath.empty() || !StaysInsideRoot(pPath)) return std::nullopt;
    std::filesystem::path base = gRoot / std::filesystem::path(pPath);
    std::error_code ec;
    if (base.has_extension() && std::filesystem::is_regular_file(base, ec)) return base;
    for (const char* ext : {".json", ".svg", ".png"}) {
        std::filesystem::path candidate = base;
        candidate += ext;
        if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
    }
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view pPath) {
    auto file = Resolve(pPath);
    if (!file) return std::nullopt;
    std::ifstream in(*file, std::ios::binary);
    if (!in) {
        Log::Error("Resource cannot be read: " + file->string());
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::optional<nlohmann::json> Resources::LoadJson(std::string_view pPath) {
    auto text = LoadText(pPath);
    if (!text) return std::nullopt;
    try {
        return nlohmann::json::parse(*text);
    } catch (const nlohmann::json::exception& e) {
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
    if (std::filesystem::is_directory(configured, ec) && !std::filesystem::is_directory(QB_SOURCE_ASSETS_DIR, ec))
        return configured;
    return QB_SOURCE_ASSETS_DIR;
}

} // namespace engine
