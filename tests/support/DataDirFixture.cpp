/*
 * Gives each test its own data directory and, on request, its own assets folder, and undoes both
 * afterwards. The file helpers and the fixture flush the background writes before they touch or
 * switch folders, so that pending saves land where they belong. After each switch of the data
 * directory for a test, ResetProcessState follows, so state from the earlier folder is not carried
 * along.
 */
#include "support/DataDirFixture.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/io/BackgroundWrites.h"
#include "engine/io/DataDirectory.h"
#include "engine/io/Resources.h"

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qb-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    mPath = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(mPath, ec);
}

std::string ReadFileText(const std::filesystem::path& pFile) {
    engine::BackgroundWrites::Flush(); // the files as the frames before left them
    std::ifstream in(pFile, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFileText(const std::filesystem::path& pFile, const std::string& pText) {
    engine::BackgroundWrites::Flush();
    // The parent folders are made first, as ofstream does not create them; UseGameConfig relies on
    // this for Config.
    std::filesystem::create_directories(pFile.parent_path());
    std::ofstream(pFile, std::ios::binary) << pText;
}

std::vector<std::filesystem::path> FilesStartingWith(const std::filesystem::path& pFolder, const std::string& pPrefix) {
    engine::BackgroundWrites::Flush();
    std::vector<std::filesystem::path> files;
    // rfind with position 0 can match at the start only, which makes it a prefix test.
    for (auto& entry : std::filesystem::directory_iterator(pFolder))
        if (entry.path().filename().string().rfind(pPrefix, 0) == 0) files.push_back(entry.path());
    return files;
}

DataDirTest::DataDirTest() {
    engine::BackgroundWrites::Flush();
    engine::DataDirectory::Set(mDataDir.Path());
    ResetProcessState();
}

DataDirTest::~DataDirTest() {
    engine::BackgroundWrites::Flush(); // nothing lands in the folder once it is removed
    ResetProcessState();
    // The resources root is put back only if UseGameConfig has moved it.
    if (mAssets) engine::Resources::SetRoot(QB_SOURCE_ASSETS_DIR);
    // Later tests start from their own folder; leave no store pointing at a removed one.
    engine::DataDirectory::Set(engine::DataDirectory::DefaultPath());
}

void DataDirTest::UseFreshDataDir() {
    engine::BackgroundWrites::Flush();
    // A second call destroys the previous extra folder, hence the flush above. DataDir() and
    // SavePath() keep naming the first folder, not this one.
    mExtraDataDir = std::make_unique<TempDir>();
    engine::DataDirectory::Set(mExtraDataDir->Path());
    ResetProcessState();
}

void DataDirTest::UseGameConfig(const nlohmann::json& pConfig) {
    // Later calls reuse the folder and overwrite the same GameConfig.json.
    if (!mAssets) mAssets = std::make_unique<TempDir>();
    WriteFileText(mAssets->Path() / "Config" / "GameConfig.json", pConfig.dump(2));
    engine::Resources::SetRoot(mAssets->Path());
}

namespace {
HarnessOptions EngineOver(const std::filesystem::path& pDataDir) {
    HarnessOptions options;
    options.dataDir = pDataDir;
    options.openDisplay = false;
    return options;
}
} // namespace

// The base class is built first, so DataDir() exists when the harness needs it; harness is
// declared before engine, which refers into it.
DataDirEngineTest::DataDirEngineTest() : harness(EngineOver(DataDir())), engine(harness.GetEngine()) {}
