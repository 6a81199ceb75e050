// The desktop SDK's call log: every bridge call appended to a file as one JSON line {"name", "args", "frame"}.
#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

class DesktopSdkEvents {
public:
    // An empty path turns the log off.
    explicit DesktopSdkEvents(std::filesystem::path pFile = {}) : mFile(std::move(pFile)) {}
    bool Enabled() const { return !mFile.empty(); }
    const std::filesystem::path& File() const { return mFile; }

    // Appends one line with the engine's frame count; a file that cannot be written is logged once.
    void Record(const std::string& pName, nlohmann::json pArgs = nlohmann::json::array());

private:
    std::filesystem::path mFile;
    bool mFailed = false;
};
