// Crash safety: a saving process killed at random moments always leaves whole, readable records behind.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>
#include <vector>

#include "support/DataDirFixture.h"

extern char** environ;

namespace {
struct Survivor {
    int diamond = -1;
};

// Starts the saver on the folder, waits until its first saves are on disk, kills it after pDelay. pFrames: the saver
// saves as frames do (held back, written by the background writer).
void RunAndKill(const std::filesystem::path& pDataDir, std::chrono::microseconds pDelay, bool pFrames) {
    int ready[2];
    ASSERT_EQ(::pipe2(ready, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ready[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, ready[0]);
    std::string program = QB_SAVE_STRESS_BINARY;
    std::string dir = pDataDir.string();
    std::string frames = "--frames";
    char* argv[] = {program.data(), dir.data(), pFrames ? frames.data() : nullptr, nullptr};
    pid_t pid = -1;
    int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ready[1]);
    ASSERT_EQ(spawned, 0) << program;

    pollfd wait{ready[0], POLLIN, 0};
    bool started = ::poll(&wait, 1, 15000) == 1;
    char byte = 0;
    started = started && ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    if (started) std::this_thread::sleep_for(pDelay);
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(started) << "the saver did not start";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the saver ended by itself: " << status;
}

// Checks the records the killed saver left behind and returns the saved diamond count.
Survivor CheckSurvivors(const std::filesystem::path& pDataDir) {
    Survivor survivor;
    nlohmann::json save, settings;
    EXPECT_NO_THROW(save = nlohmann::json::parse(ReadFileText(pDataDir / "save.json")));
    EXPECT_NO_THROW(settings = nlohmann::json::parse(ReadFileText(pDataDir / "settings.json")));
    if (!save.is_object() || !settings.is_object()) return survivor;

    const auto& player = save["PlayerData"];
    const auto& setting = save["SettingData"];
    EXPECT_TRUE(player["mDiamond"].is_number_integer() && player["mCurrentLevel"].is_number_integer());
    EXPECT_TRUE(player["mIsNoAds"].is_boolean() && setting["mIsSoundOn"].is_boolean());
    if (!player["mDiamond"].is_number_integer()) return survivor;
    survivor.diamond = player["mDiamond"].get<int>();

    // The saver writes diamond i, then counter i: after any kill the counter equals it or is one behind.
    int counter = settings["ints"].value("counter", -100);
    EXPECT_TRUE(counter == survivor.diamond || counter == survivor.diamond - 1)
        << "diamond " << survivor.diamond << " counter " << counter;
    EXPECT_EQ(settings["ints"].value("FirstDefault_PlayerData", 0), 1);
    EXPECT_TRUE(FilesStartingWith(pDataDir, "save.json.corrupt-").empty());
    EXPECT_TRUE(FilesStartingWith(pDataDir, "settings.json.corrupt-").empty());
    EXPECT_TRUE(FilesStartingWith(pDataDir, "save.json.bad-").empty());
    // A killed writer leaves at most its one temporary per file; the next start removes it.
    EXPECT_LE(FilesStartingWith(pDataDir, "save.json.tmp-").size(), 1u);
    EXPECT_LE(FilesStartingWith(pDataDir, "settings.json.tmp-").size(), 1u);
    return survivor;
}
} // namespace

// Several savers run side by side, each on its own folders, to keep the test short; half of them save as frames do.
TEST(SaveKillTest, KilledSaverAlwaysLeavesWholeRecords) {
    constexpr int kLanes = 4;
    constexpr int kFoldersPerLane = 15;
    constexpr int kKillsPerFolder = 5;
    auto lane = [](unsigned pSeed, bool pFrames) {
        std::mt19937 random(pSeed);
        std::uniform_int_distribution<int> delayMicros(0, 20000);
        for (int folder = 0; folder < kFoldersPerLane; ++folder) {
            TempDir dir;
            int lastDiamond = 0;
            for (int kill = 0; kill < kKillsPerFolder; ++kill) {
                RunAndKill(dir.Path(), std::chrono::microseconds(delayMicros(random)), pFrames);
                if (::testing::Test::HasFailure()) return;
                Survivor survivor = CheckSurvivors(dir.Path());
                // A restart continues from what survived: progress never goes back.
                EXPECT_GE(survivor.diamond, lastDiamond)
                    << "folder " << folder << " kill " << kill << (pFrames ? " (frames)" : "");
                lastDiamond = survivor.diamond;
                if (::testing::Test::HasFailure()) return;
            }
        }
    };
    std::random_device seeds;
    std::vector<std::thread> lanes;
    for (int i = 0; i < kLanes; ++i)
        lanes.emplace_back(lane, seeds(), i % 2 == 1);
    for (auto& running : lanes)
        running.join();
}
