// The game program end to end: boot order, records on disk, second run, damaged save file.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "support/DataDirFixture.h"
#include "support/Process.h"

namespace {
// Boots the game binary headless as a child process and checks its exit code, its printed output
// and the files in its data directory. Boot covers the usual start on a given directory, and
// calling it twice with the same TempDir is what makes a restart. Tests that need other options or
// assets call RunProcess themselves. ReadJson is used after the process has ended; a missing or
// damaged file makes the parse throw, which fails the test.
nlohmann::json ReadJson(const std::filesystem::path& pPath) {
    std::ifstream in(pPath);
    return nlohmann::json::parse(in);
}

ProcessResult Boot(const TempDir& pData, int pFrames = 120) {
    return RunProcess(QB_GAME_BINARY,
                      {"--headless", "--frames", std::to_string(pFrames), "--data-dir", pData.Path().string()});
}
} // namespace

TEST(GameBoot, BootsIntoGameAndWritesRecordsAndFlags) {
    TempDir data;
    ProcessResult run = Boot(data);
    ASSERT_EQ(run.exitCode, 0) << run.output;

    // The boot steps, in order.
    std::vector<std::string> steps = {"Boot: starting the SDK",   "Boot: SDK ready, creating the game manager",
                                      "Boot: player login",       "Boot: starting the reward module",
                                      "Boot: loading scene Game", "Scene loaded: Game"};
    // The bridge may report its start within InitSDK or later; the focus listener is set either way.
    EXPECT_NE(run.output.find("Boot: focus listener set"), std::string::npos) << run.output;
    // Each search starts where the previous step was found, so a step printed too early counts as
    // missing. The assertion has to come before the position is stored, since npos would make the
    // next search start past the end.
    size_t at = 0;
    for (auto& step : steps) {
        size_t found = run.output.find(step, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << step << "\n" << run.output;
        at = found;
    }

    nlohmann::json save = ReadJson(data.Path() / "save.json");
    EXPECT_TRUE(save.contains("PlayerData"));
    EXPECT_TRUE(save.contains("SettingData"));
    // The directory was empty, so this login is the first one counted.
    EXPECT_EQ(save["PlayerData"]["mLoginCount"], 1);

    std::string settings;
    {
        std::ifstream in(data.Path() / "settings.json");
        std::stringstream text;
        text << in.rdbuf();
        settings = text.str();
    }
    // The keys are looked for in the raw text, so the check does not depend on how the settings
    // file is nested.
    EXPECT_NE(settings.find("FirstDefault_PlayerData"), std::string::npos);
    EXPECT_NE(settings.find("FirstDefault_SettingData"), std::string::npos);
    EXPECT_NE(settings.find("BuildDefault_PlayerData"), std::string::npos);
    EXPECT_NE(settings.find("BuildDefault_SettingData"), std::string::npos);
}

TEST(GameBoot, SecondRunReadsRecordsBackAndCountsTheLogin) {
    TempDir data;
    ASSERT_EQ(Boot(data).exitCode, 0);
    // The same directory again: the count can reach 2 only if the first run's record was read back
    // and not replaced by defaults.
    ASSERT_EQ(Boot(data).exitCode, 0);
    EXPECT_EQ(ReadJson(data.Path() / "save.json")["PlayerData"]["mLoginCount"], 2);
}

TEST(GameBoot, GarbageSaveFileIsKeptAsideAndTheGameStartsFresh) {
    TempDir data;
    {
        // The enclosing block closes the stream, so the bytes are on disk before the game starts.
        std::ofstream out(data.Path() / "save.json");
        // The space after \x02 ends the hex escape; a hex digit directly behind it would become
        // part of the character.
        out << "\x01\x02 this is not json {{{";
    }
    ProcessResult run = Boot(data);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[Error] "), std::string::npos) << run.output;

    bool keptAside = false;
    for (auto& entry : std::filesystem::directory_iterator(data.Path())) {
        std::string name = entry.path().filename().string();
        // rfind with position 0 is a prefix test. The trailing dot leaves out save.json itself,
        // which the game has written anew by now.
        if (name.rfind("save.json.", 0) == 0) {
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            // Finding the old text shows that the content was kept, not only that a file with a
            // similar name exists.
            keptAside = text.str().find("this is not json") != std::string::npos;
        }
    }
    EXPECT_TRUE(keptAside);
    // A count of 1 shows that the new save started from defaults.
    EXPECT_EQ(ReadJson(data.Path() / "save.json")["PlayerData"]["mLoginCount"], 1);
}

TEST(GameBoot, EmptyLevelListStopsTheBootCleanly) {
    // The assets directory holds nothing but the config file, so the boot has to stop at the empty
    // list before it needs any other asset.
    TempDir data, assets;
    std::filesystem::create_directories(assets.Path() / "Config");
    std::ofstream(assets.Path() / "Config" / "GameConfig.json") << R"({"LevelList": []})";
    ProcessResult run = RunProcess(QB_GAME_BINARY, {"--headless", "--frames", "30", "--data-dir", data.Path().string(),
                                                    "--assets", assets.Path().string()});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.output.find("[Error] Boot: the level list of Config/GameConfig is empty"), std::string::npos)
        << run.output;
}

TEST(GameBoot, HelpListsEveryOptionAndBadOptionsFail) {
    ProcessResult help = RunProcess(QB_GAME_BINARY, {"--help"});
    EXPECT_EQ(help.exitCode, 0);
    for (const char* option : {"--headless", "--frames", "--data-dir", "--assets", "--realtime"})
        EXPECT_NE(help.output.find(option), std::string::npos) << option;
    // The value of --frames has to be a number; "x" must end the program with an error instead of
    // falling back to a default.
    EXPECT_NE(RunProcess(QB_GAME_BINARY, {"--frames", "x"}).exitCode, 0);
}

TEST(GameBoot, InputThatIsNotAReadableFileIsAUsageError) {
    TempDir dir;
    const std::string missing = (dir.Path() / "none.json").string();
    // Each case pairs a path with the complete expected message, because a folder and a missing
    // file are reported with different reasons.
    struct Case {
        std::string path;
        std::string error;
    } cases[] = {
        {dir.Path().string(),
         "quenbrollet: --input needs a readable file, not '" + dir.Path().string() + "' (a folder)"},
        {missing, "quenbrollet: --input needs a readable file, not '" + missing + "' (No such file or directory)"},
    };
    for (const Case& c : cases) {
        ProcessResult run = RunProcess(QB_GAME_BINARY, {"--headless", "--frames", "1", "--input", c.path});
        EXPECT_EQ(run.exitCode, 64) << run.output;
        // Only the first line is compared, and it has to match exactly. If the output has no line
        // break, find gives npos and substr returns all of it.
        EXPECT_EQ(run.output.substr(0, run.output.find('\n')), c.error) << run.output;
    }
}
