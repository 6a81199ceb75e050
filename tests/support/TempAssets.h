// Test helper: a temporary folder used as the resources root while the object lives.
#pragma once

#include <filesystem>
#include <string>

class TempAssets {
public:
    TempAssets();
    ~TempAssets();
    TempAssets(const TempAssets&) = delete;
    TempAssets& operator=(const TempAssets&) = delete;

    const std::filesystem::path& Root() const { return mRoot; }
    // Writes a file under the root (folders created as needed).
    void Write(const std::string& pRelativePath, const std::string& pContent) const;
    void Remove(const std::string& pRelativePath) const;

private:
    std::filesystem::path mRoot;
    std::filesystem::path mPreviousRoot;
};
