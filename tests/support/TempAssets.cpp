/*
 * Points the resources root at a new, randomly named temporary folder for the object's lifetime,
 * then puts the former root back.
 */
#include "support/TempAssets.h"

#include <fstream>
#include <random>
#include <stdexcept>

#include "engine/io/Resources.h"

TempAssets::TempAssets() : mPreviousRoot(engine::Resources::Root()) {
    std::random_device random;
    mRoot =
        std::filesystem::temp_directory_path() / ("qb_assets_" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(mRoot);
    engine::Resources::SetRoot(mRoot);
}

TempAssets::~TempAssets() {
    // The root is restored before its folder disappears; the error_code overload then keeps a
    // failed removal from throwing out of the destructor.
    engine::Resources::SetRoot(mPreviousRoot);
    std::error_code error;
    std::filesystem::remove_all(mRoot, error);
}

void TempAssets::Write(const std::string& pRelativePath, const std::string& pContent) const {
    std::filesystem::path file = mRoot / pRelativePath;
    std::filesystem::create_directories(file.parent_path());
    // Truncates, so a second write replaces the content; binary mode keeps line endings as given.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + file.string());
    out << pContent;
}

void TempAssets::Remove(const std::string& pRelativePath) const { std::filesystem::remove(mRoot / pRelativePath); }
