// Device facts: a persistent device identifier, the language of the locale, the data directory's default.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>

#include "engine/io/DataDirectory.h"
#include "engine/io/Device.h"
#include "support/DataDirFixture.h"

using engine::Device;
using engine::SystemLanguage;

namespace {
// Sets environment variables for one scope and restores their earlier values.
class ScopedEnvironment {
public:
    // Each old value is saved before the new one is applied, because the destructor can only put
    // back what was recorded first. The map holds a name once, so a value set here can't be saved
    // by mistake as an earlier one.
    explicit ScopedEnvironment(const std::map<std::string, std::optional<std::string>>& pValues) {
        for (auto& [name, value] : pValues) {
            const char* old = std::getenv(name.c_str());
            // The text is copied at once, since the pointer from getenv may no longer be valid
            // after setenv. A variable that was not set is saved as nullopt, so the destructor
            // removes it again instead of leaving it empty.
            mSaved[name] = old ? std::optional<std::string>(old) : std::nullopt;
            Apply(name, value);
        }
    }
    ~ScopedEnvironment() {
        for (auto& [name, value] : mSaved)
            Apply(name, value);
    }

private:
    // An empty string and nullopt are different requests: the first leaves the variable present
    // with no text, the second removes it. The last argument of setenv must be 1, or a variable
    // that already exists would keep its old value.
    static void Apply(const std::string& pName, const std::optional<std::string>& pValue) {
        if (pValue)
            setenv(pName.c_str(), pValue->c_str(), 1);
        else
            unsetenv(pName.c_str());
    }
    std::map<std::string, std::optional<std::string>> mSaved;
};

// In the 8-4-4-4-12 form, index 14 is the version digit and index 19 holds the variant. For
// 123e4567-e89b-12d3-a456-426614174000 these are '1' and 'a', so the text is refused as version 1.
// IsUuid has to stand first, because the indexing relies on its having accepted the text. An
// upper-case variant digit is refused too.
bool IsUuidVersion4(const std::string& pId) {
    return Device::IsUuid(pId) && pId[14] == '4' && std::string("89ab").find(pId[19]) != std::string::npos;
}
} // namespace

using DeviceTest = DataDirTest;

TEST_F(DeviceTest, DeviceIdentifierIsMadeOnceAndReadBackPerDataDirectory) {
    const std::string first = Device::DeviceIdentifier();
    EXPECT_TRUE(IsUuidVersion4(first)) << first;
    EXPECT_EQ(ReadFileText(DataDir() / "device-id"), first + "\n");
    EXPECT_EQ(Device::DeviceIdentifier(), first);

    // The path is kept before the switch so that the test can return to it. Going back must give
    // the first identifier again, so one remembered from the second directory may not be answered
    // for the first.
    auto firstDir = DataDir();
    UseFreshDataDir();
    const std::string second = Device::DeviceIdentifier();
    EXPECT_NE(second, first);
    engine::DataDirectory::Set(firstDir);
    EXPECT_EQ(Device::DeviceIdentifier(), first);
}

TEST_F(DeviceTest, DamagedDeviceIdentifierIsReplaced) {
    // The samples are an empty file, text of the wrong shape, and text of the right length whose
    // last character is no hexadecimal digit.
    for (std::string damaged : {"", "not-a-uuid", "123e4567-e89b-12d3-a456-42661417400Z"}) {
        UseFreshDataDir();
        WriteFileText(engine::DataDirectory::Get() / "device-id", damaged);
        // A new capture each round keeps an error logged for one sample from satisfying the check
        // for the next.
        LogCapture log;
        const std::string id = Device::DeviceIdentifier();
        EXPECT_TRUE(IsUuidVersion4(id)) << damaged;
        EXPECT_TRUE(log.ContainsError("Device identifier file")) << damaged;
        EXPECT_EQ(ReadFileText(engine::DataDirectory::Get() / "device-id"), id + "\n");
    }
    // A stored identifier of another UUID version is kept as it is.
    UseFreshDataDir();
    // This is a version 1 identifier in upper case. It comes back with its case unchanged and
    // without the newline that ends the file.
    WriteFileText(engine::DataDirectory::Get() / "device-id", "123E4567-E89B-12D3-A456-426614174000\n");
    EXPECT_EQ(Device::DeviceIdentifier(), "123E4567-E89B-12D3-A456-426614174000");
}

TEST(DeviceLanguageTest, LocaleNamesMapToLanguages) {
    // Case and any region or encoding suffix make no difference, and unlisted languages fall back
    // to English. In a list with colons the first entry decides, so "en_GB:ja" is English although
    // Japanese follows.
    const std::pair<const char*, SystemLanguage> cases[] = {
        {"zh_CN.UTF-8", SystemLanguage::Chinese},
        {"zh_TW", SystemLanguage::Chinese},
        {"zh", SystemLanguage::Chinese},
        {"ZH_hk", SystemLanguage::Chinese},
        {"ja_JP.UTF-8", SystemLanguage::Japanese},
        {"ja", SystemLanguage::Japanese},
        {"en_US.UTF-8", SystemLanguage::English},
        {"fr_FR", SystemLanguage::English},
        {"C", SystemLanguage::English},
        {"POSIX", SystemLanguage::English},
        {"C.UTF-8", SystemLanguage::English},
        {"", SystemLanguage::English},
        {"z", SystemLanguage::English},
        {"zh_CN:en_US", SystemLanguage::Chinese},
        {"en_GB:ja", SystemLanguage::English},
    };
    for (auto& [locale, expected] : cases)
        EXPECT_EQ(Device::LanguageFromLocale(locale), expected) << locale;
}

TEST(DeviceLanguageTest, FirstNonEmptyVariableDecidesAndTheOverrideWins) {
    using Env = std::map<std::string, std::optional<std::string>>;
    // Each row names all four variables, so nothing from the machine running the test can leak in.
    // They count in the order LANGUAGE, LC_ALL, LC_MESSAGES, LANG, and empty is skipped like
    // unset. "C" is not empty, so it ends the search as English even with "ja" behind it.
    const std::pair<Env, SystemLanguage> cases[] = {
        {{{"LANGUAGE", "ja"}, {"LC_ALL", "zh_CN"}, {"LC_MESSAGES", "en"}, {"LANG", "en"}}, SystemLanguage::Japanese},
        {{{"LANGUAGE", ""}, {"LC_ALL", "zh_CN"}, {"LC_MESSAGES", "ja"}, {"LANG", "ja"}}, SystemLanguage::Chinese},
        {{{"LANGUAGE", std::nullopt}, {"LC_ALL", ""}, {"LC_MESSAGES", "ja_JP"}, {"LANG", "zh"}},
         SystemLanguage::Japanese},
        {{{"LANGUAGE", std::nullopt}, {"LC_ALL", std::nullopt}, {"LC_MESSAGES", ""}, {"LANG", "zh_TW.UTF-8"}},
         SystemLanguage::Chinese},
        {{{"LANGUAGE", std::nullopt}, {"LC_ALL", "C"}, {"LC_MESSAGES", "ja"}, {"LANG", "zh"}}, SystemLanguage::English},
        {{{"LANGUAGE", std::nullopt}, {"LC_ALL", std::nullopt}, {"LC_MESSAGES", std::nullopt}, {"LANG", std::nullopt}},
         SystemLanguage::English},
    };
    for (auto& [env, expected] : cases) {
        ScopedEnvironment scope(env);
        EXPECT_EQ(Device::Language(), expected);
        Device::SetLanguageOverride(SystemLanguage::Japanese);
        EXPECT_EQ(Device::Language(), SystemLanguage::Japanese);
        // The override outlives the scope object, so it has to be cleared here, or the next row
        // would read Japanese whatever its variables say.
        Device::SetLanguageOverride(std::nullopt);
    }
    EXPECT_EQ(Device::ParseLanguageCode("zh"), SystemLanguage::Chinese);
    EXPECT_EQ(Device::ParseLanguageCode("ja"), SystemLanguage::Japanese);
    EXPECT_EQ(Device::ParseLanguageCode("en"), SystemLanguage::English);
    // An unknown code gives no value here, whereas an unknown locale name gives English.
    EXPECT_EQ(Device::ParseLanguageCode("de"), std::nullopt);
}

TEST(DataDirectoryTest, DefaultPathFollowsXdgDataHomeElseHome) {
    using Env = std::map<std::string, std::optional<std::string>>;
    {
        ScopedEnvironment scope(Env{{"XDG_DATA_HOME", "/x/data"}, {"HOME", "/home/p"}});
        EXPECT_EQ(engine::DataDirectory::DefaultPath(), "/x/data/quenbrollet");
    }
    // The two rounds cover a variable that is set but empty and one that is not set; both must
    // fall back to HOME.
    for (std::optional<std::string> xdg : {std::optional<std::string>(""), std::optional<std::string>()}) {
        ScopedEnvironment scope(Env{{"XDG_DATA_HOME", xdg}, {"HOME", "/home/p"}});
        EXPECT_EQ(engine::DataDirectory::DefaultPath(), "/home/p/.local/share/quenbrollet");
    }
}

TEST_F(DeviceTest, DataDirectoryIsCreatedWhenFirstNeeded) {
    auto nested = DataDir() / "a" / "b";
    // Set alone creates nothing on disk; the folder appears with the first Get, which also has to
    // make the parent "a".
    engine::DataDirectory::Set(nested);
    EXPECT_FALSE(std::filesystem::exists(nested));
    EXPECT_EQ(engine::DataDirectory::Get(), nested);
    EXPECT_TRUE(std::filesystem::is_directory(nested));
}
