// Audio clips: finding them by resource path, reading their length, refusing damaged files.
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioTestSupport.h"
#include "engine/io/Resources.h"
#include "support/EngineFixture.h"

using namespace engine;
using audiotest::TempAssets;

// Loads clips through the resource root and from raw bytes, and checks what is read from their
// headers. Load tries the file extensions, reads the file and keeps the clip in a cache until
// Resources::UnloadAll; FromMemory skips the lookup and parses the bytes it is given. Both report
// failure by an empty pointer and a logged error, which the tests catch with a LogCapture. The
// tests use the game's own clips, or a temporary asset folder where they need control over the
// files.
TEST(AudioClipTest, GameClipsLoadByPathWithAndWithoutExtension) {
    // The lengths are given as ranges, so the check does not hang on the exact duration of each
    // sound.
    struct Case {
        const char* path;
        double minSeconds, maxSeconds;
    };
    for (Case c :
         {Case{"Audio/BGM", 8, 16}, Case{"Audio/BGM.ogg", 8, 16}, Case{"Audio/Wrong", 0.05, 1.5},
          Case{"Audio/Right", 0.05, 1.5}, Case{"Audio/GetCoin", 0.05, 1.5}, Case{"Audio/PrizeWheel", 0.05, 1.5}}) {
        SCOPED_TRACE(c.path);
        AudioClipPtr clip = AudioClip::Load(c.path);
        ASSERT_TRUE(clip);
        // The name is the path as it was asked for, with the extension if one was given.
        EXPECT_EQ(clip->Name(), c.path);
        EXPECT_EQ(clip->Channels(), 1);
        EXPECT_TRUE(clip->SampleRate() == 22050 || clip->SampleRate() == 44100);
        EXPECT_GE(clip->Length(), c.minSeconds);
        EXPECT_LE(clip->Length(), c.maxSeconds);
    }
}

TEST(AudioClipTest, ProbesOggBeforeWavAndCachesUntilUnload) {
    TempAssets assets;
    assets.Write("Audio/OnlyWav.wav", audiotest::ToneWav(0.25));
    assets.Write("Audio/Both.wav", audiotest::ToneWav(0.25));
    assets.CopyFrom(QB_SOURCE_ASSETS_DIR, "Audio/Right.ogg");
    // Puts an Ogg file next to Both.wav under the same name, so Load has to choose between them.
    std::filesystem::copy_file(assets.Root() / "Audio/Right.ogg", assets.Root() / "Audio/Both.ogg");

    AudioClipPtr wav = AudioClip::Load("Audio/OnlyWav");
    ASSERT_TRUE(wav);
    EXPECT_NEAR(wav->Length(), 0.25, 1e-3);
    AudioClipPtr both = AudioClip::Load("Audio/Both");
    ASSERT_TRUE(both);
    // An Ogg file begins with "OggS" and a WAV file with "RIFF", so the first byte tells which was
    // loaded.
    EXPECT_EQ(both->Bytes()[0], 'O'); // the Ogg file won

    EXPECT_EQ(AudioClip::Load("Audio/OnlyWav"), wav);
    Resources::UnloadAll();
    AudioClipPtr reloaded = AudioClip::Load("Audio/OnlyWav");
    ASSERT_TRUE(reloaded);
    // The old pointer still holds its clip, so the reloaded one cannot land at the same address by
    // chance.
    EXPECT_NE(reloaded, wav);
}

TEST(AudioClipTest, MissingAndOutsidePathsAreLoggedErrors) {
    // A path that leaves the resource root is reported just like a missing file, and so are the
    // empty path and one that names no sound.
    for (const char* path :
         {"Audio/NoSuchSound", "Audio/NoSuchSound.ogg", "../assets/Audio/BGM", "", "Config/GameConfig"}) {
        SCOPED_TRACE(path);
        // A new capture for each path, so an earlier path's error cannot satisfy this one.
        LogCapture log;
        EXPECT_FALSE(AudioClip::Load(path));
        EXPECT_TRUE(log.ContainsError("Audio clip missing"));
    }
}

TEST(AudioClipTest, DamagedBytesAreRefusedWithTheReason) {
    std::vector<std::uint8_t> wav = audiotest::ToneWav(0.1);
    // The RIFF header takes 12 bytes and the format chunk 24, so the cut at 36 falls right before
    // the data chunk.
    std::vector<std::uint8_t> noData(wav.begin(), wav.begin() + 36); // header up to the format chunk
    std::vector<std::uint8_t> badFormat = wav;
    // Bytes 32 and 33 hold the size of one sample frame; with 0 no frame count could be worked out
    // from the data size.
    badFormat[32] = 0; // block align 0
    badFormat[33] = 0;
    std::vector<std::uint8_t> ogg(AudioClip::Load("Audio/Right")->Bytes());
    std::vector<std::uint8_t> notVorbis = ogg;
    // An Ogg page header has 27 bytes, the last of which (index 26) counts the entries of the
    // segment table that follows. The packet starts after that table with a type byte, so this
    // index hits the 'v' of "vorbis".
    notVorbis[28 + notVorbis[26]] = 'X'; // identification header damaged
    // Page header, segment table and the 30-byte identification header: the first page and nothing
    // after it. With one table entry that is 58 bytes.
    std::vector<std::uint8_t> headerPageOnly(ogg.begin(), ogg.begin() + 27 + ogg[26] + 30);

    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    };
    std::vector<Case> cases = {
        {"empty", {}, "neither WAV nor Ogg"},
        {"text", {'h', 'e', 'l', 'l', 'o'}, "neither WAV nor Ogg"},
        {"no data", noData, "no data chunk"},
        {"bad format", badFormat, "invalid format"},
        {"not vorbis", notVorbis, "not an Ogg Vorbis stream"},
        {"no audio pages", headerPageOnly, "no audio pages"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_FALSE(AudioClip::FromMemory(c.name, c.bytes));
        // The whole message is compared, so the name and the reason must both be right.
        EXPECT_TRUE(log.ContainsError(std::string("Audio clip ") + c.name + " cannot be read: " + c.reason));
    }
}

TEST(AudioClipTest, TruncatedWavKeepsWhatItHolds) {
    std::vector<std::uint8_t> wav = audiotest::ToneWav(0.5);
    // A 44-byte header and 2205 frames of 2 bytes, which at 22050 Hz last 0.1 s. The header still
    // states the data size of half a second, so the length has to come from the bytes that are
    // there.
    wav.resize(44 + 2 * 2205); // 0.1 s of samples left
    AudioClipPtr clip = AudioClip::FromMemory("cut", wav);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Frames(), 2205);
    EXPECT_NEAR(clip->Length(), 0.1, 1e-9);
}
