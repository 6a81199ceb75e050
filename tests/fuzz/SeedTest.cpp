// Runs every seed of tests/fuzz/corpus through its fuzz target once: no seed crashes (the sanitizer build checks
// memory), and most seeds get past the parser's checks, so that fuzzing starts from inputs the parser takes.
// Former findings (tests/fixtures/fuzz) run through their targets as well.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "FuzzTarget.h"

namespace {
struct SeededTarget {
    const char* corpus; // folder under tests/fuzz/corpus, the target's name without "fuzz_"
    FuzzFunction function;
};

const SeededTarget kTargets[] = {
    {"save_file", FuzzSaveFile},           {"settings_file", FuzzSettingsFile},
    {"object_tree", FuzzObjectTree},       {"input_script", FuzzInputScript},
    {"plist_binary", FuzzPlistBinary},     {"plist_xml", FuzzPlistXml},
    {"properties", FuzzProperties},        {"tables", FuzzTables},
    {"aes_decrypt", FuzzAesDecrypt},       {"md5_decrypt", FuzzMd5Decrypt},
    {"reply_envelope", FuzzReplyEnvelope}, {"reward_server", FuzzRewardServer},
};

// Test names and messages show the target by its name.
void PrintTo(const SeededTarget& pTarget, std::ostream* pOut) { *pOut << pTarget.corpus; }

std::vector<uint8_t> ReadBytes(const std::filesystem::path& pFile) {
    std::ifstream in(pFile, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

const SeededTarget* FindTarget(const std::string& pName) {
    for (const SeededTarget& target : kTargets)
        if (pName == target.corpus) return &target;
    return nullptr;
}

class FuzzSeeds : public testing::TestWithParam<SeededTarget> {};

TEST_P(FuzzSeeds, MostSeedsAreAccepted) {
    const std::filesystem::path folder = std::filesystem::path(QB_FUZZ_CORPUS_DIR) / GetParam().corpus;
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    int seeds = 0, accepted = 0;
    std::vector<std::string> rejected;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::vector<uint8_t> bytes = ReadBytes(entry.path());
        ++seeds;
        if (GetParam().function(bytes.data(), bytes.size()) == FuzzVerdict::Accepted)
            ++accepted;
        else
            rejected.push_back(entry.path().filename().string());
    }
    ASSERT_GT(seeds, 0) << "no seeds in " << folder;
    std::string names;
    for (const std::string& name : rejected)
        names += " " + name;
    EXPECT_GE(accepted * 4, seeds * 3) << accepted << " of " << seeds << " seeds accepted; rejected:" << names;
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzSeeds, testing::ValuesIn(kTargets),
                         [](const testing::TestParamInfo<SeededTarget>& pInfo) {
                             return std::string(pInfo.param.corpus);
                         });

// Inputs that once crashed or hung a target, kept in tests/fixtures/fuzz/<target>/, run through it cleanly.
TEST(FuzzFindings, RunCleanThroughTheirTargets) {
    const std::filesystem::path root = QB_FUZZ_FINDINGS_DIR;
    if (!std::filesystem::is_directory(root)) return;
    for (const auto& folder : std::filesystem::directory_iterator(root)) {
        const SeededTarget* target = FindTarget(folder.path().filename().string());
        ASSERT_NE(target, nullptr) << folder.path() << " names no fuzz target";
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
            SCOPED_TRACE(entry.path().string());
            std::vector<uint8_t> bytes = ReadBytes(entry.path());
            target->function(bytes.data(), bytes.size());
        }
    }
}
} // namespace
