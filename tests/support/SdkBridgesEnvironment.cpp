// The test process registers the program's SDK bridges as the program does, and keeps the desktop store's account
// in a folder of its own, never in the user's.
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "app/SdkBridges.h"
#include "sdk/desktop/DesktopSdk.h"

namespace {
class DesktopStoreAccountEnvironment final : public ::testing::Environment {
public:
    void SetUp() override {
        RegisterSdkBridges();
        mFolder = std::filesystem::temp_directory_path() / ("qb-store-" + std::to_string(::getpid()));
        DesktopSdkOptions options = DesktopSdk::Options();
        options.storeFile = mFolder / "store.json";
        DesktopSdk::SetOptions(options);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(mFolder, ec);
    }

private:
    std::filesystem::path mFolder;
};

[[maybe_unused]] ::testing::Environment* const sDesktopStoreAccount =
    ::testing::AddGlobalTestEnvironment(new DesktopStoreAccountEnvironment);
} // namespace
