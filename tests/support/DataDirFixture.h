// Test helpers for the stores and records: fresh temporary folders, the data directory pointed at one,
// the process-wide state forgotten between tests, and a GameConfig asset of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "app/GameHarness.h"
#include "support/EngineFixture.h"

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return mPath; }

private:
    std::filesystem::path mPath;
};

std::string ReadFileText(const std::filesystem::path& pFile);
void WriteFileText(const std::filesystem::path& pFile, const std::string& pText);
// Files of the folder whose names start with the prefix.
std::vector<std::filesystem::path> FilesStartingWith(const std::filesystem::path& pFolder, const std::string& pPrefix);

// Points the data directory at a fresh folder and forgets the process-wide state (ResetProcessState), before
// and after each test; restores the resources root afterwards.
class DataDirTest : public ::testing::Test {
protected:
    DataDirTest();
    ~DataDirTest() override;

    const std::filesystem::path& DataDir() const { return mDataDir.Path(); }
    std::filesystem::path SavePath() const { return DataDir() / "save.json"; }
    std::filesystem::path SettingsPath() const { return DataDir() / "settings.json"; }
    nlohmann::json SaveFileJson() const { return nlohmann::json::parse(ReadFileText(SavePath())); }
    // Points the data directory at another fresh folder (a new installation) and forgets the process-wide state.
    void UseFreshDataDir();

    // Writes Config/GameConfig.json into a test assets folder and makes it the resources root.
    void UseGameConfig(const nlohmann::json& pConfig);

private:
    TempDir mDataDir;
    std::unique_ptr<TempDir> mExtraDataDir;
    std::unique_ptr<TempDir> mAssets;
};

// DataDirTest with the game harness over its data directory: a running engine (for the SDK facade and
// components); OpenDisplay adds a headless display.
class DataDirEngineTest : public DataDirTest {
protected:
    DataDirEngineTest();
    engine::Display& OpenDisplay(const engine::DisplayOptions& pOptions = {}) { return harness.OpenDisplay(pOptions); }

    GameHarness harness;
    engine::Engine& engine;
};
