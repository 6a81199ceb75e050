// Audio manager: clip map from the configuration, music that is not restarted, effects switch,
// looped sounds, pause on focus loss.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioTestSupport.h"
#include "engine/core/SceneObject.h"
#include "foundation/AudioManager.h"
#include "support/EngineFixture.h"

using engine::AudioClip;
using engine::AudioSource;
using engine::AudioSystem;

namespace {
// Stands in for the SDK facade's focus listener: hands app-focus changes to a callback.
class FocusRelay final : public engine::Component {
    QB_COMPONENT(FocusRelay, "FocusRelay")
public:
    // May stay empty: OnApplicationFocus tests it before calling, so a relay without a callback
    // ignores focus changes.
    std::function<void(bool)> listener;

protected:
    void OnApplicationFocus(bool pFocus) override {
        if (listener) listener(pFocus);
    }
};

class AudioManagerTest : public EngineTest {
protected:
    // Runs before a test body can first ask for the manager, so the dummy driver is already chosen
    // when sounds start to play.
    AudioManagerTest() { audiotest::UseDummyAudioDriver(); }
    // The configuration tests count on the first call in a test to read the configuration: they
    // write the files or open a LogCapture beforehand and look for the loading errors right after
    // it.
    static AudioManager* Audio() { return AudioManager::Instance(); }
    static std::vector<AudioSystem::VoiceInfo> Voices() { return AudioSystem::Get().Voices(); }
};

// A private configuration: writes tone clips and AudioConfig.json into a temporary assets root.
class AudioManagerConfigTest : public AudioManagerTest {
protected:
    // Call this before the first Audio() of the test, because the manager maps its clips when it
    // is first reached and the JSON has to be in place by then.
    void WriteConfig(const std::string& pJson) {
        // The three clips are written whatever the JSON lists, so a path such as Audio/Missing
        // fails because no file was made for it.
        for (const char* name : {"A", "B", "C"})
            assets.Write(std::string("Audio/") + name + ".wav", audiotest::ToneWav(1.0));
        assets.Write("Config/AudioConfig.json", pJson);
    }
    audiotest::TempAssets assets;
};
} // namespace

TEST_F(AudioManagerTest, InitializeMapsTheConfiguredKindsAndBuildsThePlayers) {
    AudioManager* audio = Audio();
    ASSERT_TRUE(audio->Listener());
    ASSERT_TRUE(audio->MusicPlayer());
    ASSERT_TRUE(audio->SoundPlayer());
    // Music and effects need separate sources: PlayBGMusic changes the clip and volume of its own,
    // which would otherwise disturb one-shots that are still sounding.
    EXPECT_NE(audio->MusicPlayer(), audio->SoundPlayer());
    EXPECT_EQ(audio->MusicPlayer()->Owner(), audio->Owner());
    EXPECT_EQ(audio->SoundPlayer()->Owner(), audio->Owner());
    EXPECT_EQ(audio->Listener()->Owner(), audio->Owner());

    for (auto [type, path] :
         {std::pair{AudioClipType::BGM, "Audio/BGM"}, std::pair{AudioClipType::Wrong, "Audio/Wrong"},
          std::pair{AudioClipType::Right, "Audio/Right"}, std::pair{AudioClipType::GetCoin, "Audio/GetCoin"},
          std::pair{AudioClipType::PrizeWheel, "Audio/PrizeWheel"}}) {
        auto clip = audio->GetClip(type);
        ASSERT_TRUE(clip) << path;
        // The handles themselves are compared, so loading the same path again has to give an equal
        // handle. GetClip picks from a list, and a fixed expected path suits kinds with just one
        // clip.
        EXPECT_EQ(clip, AudioClip::Load(path));
    }
    // A kind without a pack gives an empty handle rather than an error, which lets callers test
    // the result.
    EXPECT_FALSE(audio->GetClip(AudioClipType::None));
}

TEST_F(AudioManagerTest, MusicOfTheSameKindIsNotRestartedAcrossSceneStarts) {
    // The scene's build function asks for the music, so every load of "Game" repeats the request,
    // as a real scene start would.
    engine.Scenes().Register("Game", [] { AudioManager::Instance()->PlayBGMusic(AudioClipType::BGM, 1.0f); });
    engine.Scenes().LoadSceneNow("Game");
    AudioSource* music = Audio()->MusicPlayer();
    ASSERT_TRUE(music->IsPlaying());
    EXPECT_TRUE(music->Loop());
    EXPECT_EQ(music->Clip(), AudioClip::Load("Audio/BGM"));
    // Moves the playback position well away from zero, so that a restart would show up in the
    // comparison with the saved time.
    engine.RunFrames(60);
    double before = music->Time();

    // No frame is stepped between saving the time and checking it. The position must therefore
    // match exactly, although the music was requested twice more, once by the scene and once
    // directly.
    engine.Scenes().LoadSceneNow("Game");
    Audio()->PlayBGMusic(AudioClipType::BGM, 0.5f); // a different scale changes nothing either
    EXPECT_EQ(Audio()->MusicPlayer(), music);
    EXPECT_DOUBLE_EQ(music->Time(), before) << "not restarted";
    EXPECT_FLOAT_EQ(music->Volume(), 1.0f) << "volume untouched";
    EXPECT_EQ(Voices().size(), 1u);
    engine.RunFrames(6);
    // Six frames at 1/60 s each are 0.1 s, which shows that the track is still advancing and was
    // not merely left standing.
    EXPECT_NEAR(music->Time(), before + 0.1, 1e-6);
}

TEST_F(AudioManagerConfigTest, AnotherMusicClipMultipliesTheVolumeEachTime) {
    // Two kinds with different clips are needed to make the music change. PlayBGMusic accepts any
    // kind, so "Wrong" serves as the second track.
    WriteConfig(R"({"AudioPacks": [{"myType": "BGM", "myClips": ["Audio/A"]},
                                   {"myType": "Wrong", "myClips": ["Audio/B"]}]})");
    Audio()->PlayBGMusic(AudioClipType::BGM, 0.5f);
    AudioSource* music = Audio()->MusicPlayer();
    EXPECT_FLOAT_EQ(music->Volume(), 0.5f);
    Audio()->PlayBGMusic(AudioClipType::Wrong, 0.5f);
    EXPECT_EQ(music->Clip(), AudioClip::Load("Audio/B"));
    // The scale is applied to the current volume, not to full volume: 1.0 * 0.5 = 0.5 for the
    // first track, then 0.5 * 0.5 = 0.25 for the second.
    EXPECT_FLOAT_EQ(music->Volume(), 0.25f);
    // The new track takes over the same source, so the old voice must be gone instead of sounding
    // underneath.
    EXPECT_EQ(Voices().size(), 1u);
    EXPECT_FLOAT_EQ(Voices()[0].volume, 0.25f);
}

TEST_F(AudioManagerTest, StopBGMusicClearsTheTrackOnlyWhileMusicIsOn) {
    Audio()->PlayBGMusic(AudioClipType::BGM, 1.0f);
    AudioSource* music = Audio()->MusicPlayer();
    Audio()->StopBGMusic();
    EXPECT_FALSE(music->IsPlaying());
    // Dropping the clip matters as much as stopping: a repeated request for the current kind is
    // ignored, yet after a stop the same kind has to start again.
    EXPECT_FALSE(music->Clip());
    Audio()->PlayBGMusic(AudioClipType::BGM, 1.0f);
    EXPECT_TRUE(music->IsPlaying()) << "a stopped track starts again";

    Audio()->SetMusicOn(false);
    // With music off the stop request has no effect on the track, so the clip is still there for
    // SetMusicOn(true) to play.
    Audio()->StopBGMusic();
    EXPECT_TRUE(music->Clip()) << "music off: StopBGMusic leaves the track";
    Audio()->SetMusicOn(true);
    EXPECT_TRUE(music->IsPlaying());
}

TEST_F(AudioManagerTest, SoundSwitchOffAtSceneStartSilencesMusicUntilSwitchedOn) {
    Audio()->SetSoundOn(false);
    Audio()->SetMusicOn(false);
    // The request is silent but not lost: the track is remembered, and switching music on below
    // starts it without another PlayBGMusic.
    Audio()->PlayBGMusic(AudioClipType::BGM, 1.0f);
    Audio()->PlaySound(AudioClipType::Right, 1.0f);
    EXPECT_TRUE(Voices().empty());

    Audio()->SetSoundOn(true);
    Audio()->SetMusicOn(true);
    EXPECT_TRUE(Audio()->MusicPlayer()->IsPlaying());
    Audio()->SetMusicOn(true); // already on: not restarted
    // The single voice is the music. The effect requested while sound was off was dropped, not
    // queued, and the second SetMusicOn(true) added nothing.
    EXPECT_EQ(Voices().size(), 1u);
}

TEST_F(AudioManagerTest, EffectsOffSilencesPlaySoundButNotLoops) {
    Audio()->SetSoundOn(false);
    Audio()->PlaySound(AudioClipType::Right, 1.0f);
    // The overload that takes a clip directly has to obey the switch just like the one that takes
    // a kind.
    Audio()->PlaySound(AudioClip::Load("Audio/GetCoin"), 1.0f);
    EXPECT_TRUE(Voices().empty());

    // Loops ignore the effects switch, so this one starts although sound is still off. Its volume
    // is the scale passed in.
    AudioSource* loop = Audio()->PlaySoundLoop(AudioClipType::PrizeWheel, 0.6f);
    ASSERT_TRUE(loop);
    EXPECT_TRUE(loop->IsPlaying());
    EXPECT_TRUE(loop->Loop());
    EXPECT_FLOAT_EQ(loop->Volume(), 0.6f);
    EXPECT_EQ(loop->Owner(), Audio()->Owner());

    Audio()->SetSoundOn(true);
    Audio()->PlaySound(AudioClipType::Right, 0.7f);
    Audio()->PlaySound(AudioClipType::Right, 0.7f);
    Audio()->PlaySound(AudioClip::Load("Audio/GetCoin"), 1.0f);
    EXPECT_EQ(Audio()->SoundPlayer()->PlayingOneShots(), 3) << "one-shots overlap";
    // Voices() also holds the loop and the coin sound, so the two overlapping effects are picked
    // out by clip. Each keeps its own scale of 0.7.
    int right = 0;
    for (auto& v : Voices())
        if (v.clip == AudioClip::Load("Audio/Right")) {
            ++right;
            EXPECT_FLOAT_EQ(v.volume, 0.7f);
        }
    EXPECT_EQ(right, 2);
}

TEST_F(AudioManagerTest, LoopsAreSeparateSourcesUntilStopped) {
    AudioManager* audio = Audio();
    AudioSource* first = audio->PlaySoundLoop(AudioClipType::PrizeWheel, 0.6f);
    AudioSource* second = audio->PlaySoundLoop(AudioClipType::PrizeWheel, 1.0f);
    ASSERT_TRUE(first && second);
    // Each call adds a source of its own, even for the same kind, so the returned pointer is the
    // only way to tell which loop to stop.
    EXPECT_NE(first, second);
    EXPECT_NE(first, audio->SoundPlayer());
    engine.RunFrames(120);
    EXPECT_TRUE(first->IsPlaying());

    // The Ref notices when the source is destroyed, whereas the plain pointer must not be used
    // after StopSoundLoop.
    engine::Ref<AudioSource> stopped(first);
    audio->StopSoundLoop(first);
    // Null is accepted, so a caller may pass on what PlaySoundLoop returned even when no clip was
    // found.
    audio->StopSoundLoop(nullptr);
    EXPECT_FALSE(stopped);
    // The Ref is empty at once, but the owner's component list is only checked after a full frame.
    engine.Step();
    EXPECT_EQ(audio->Owner()->GetComponents<AudioSource>().size(), 3u) << "music, effects and the second loop";
    ASSERT_EQ(Voices().size(), 1u);
    EXPECT_EQ(Voices()[0].source, second);
}

TEST_F(AudioManagerConfigTest, EmptyOrMissingKindsPlayNothing) {
    // Covers the ways to have no clip: PrizeWheel and BGM have packs with empty lists, Right has
    // no pack, and None is no real kind.
    WriteConfig(R"({"AudioPacks": [{"myType": "PrizeWheel", "myClips": []}, {"myType": "BGM", "myClips": []}]})");
    AudioManager* audio = Audio();
    for (AudioClipType type :
         {AudioClipType::PrizeWheel, AudioClipType::BGM, AudioClipType::Right, AudioClipType::None}) {
        SCOPED_TRACE(std::string(AudioClipTypeName(type)));
        EXPECT_FALSE(audio->GetClip(type));
        EXPECT_EQ(audio->PlaySoundLoop(type, 1.0f), nullptr);
        audio->PlaySound(type, 1.0f);
        audio->PlayBGMusic(type, 1.0f);
        audio->PlaySound3D(audio->SoundPlayer(), type);
    }
    EXPECT_TRUE(Voices().empty());
    // Only the music and effects players remain: a loop request that finds no clip must not leave
    // an unused source on the owner.
    EXPECT_EQ(audio->Owner()->GetComponents<AudioSource>().size(), 2u);
}

TEST_F(AudioManagerTest, PlaySound3DUsesTheGivenSourceWhenEnabled) {
    auto* speaker = engine::SceneObject::Create("Speaker")->AddComponent<AudioSource>();
    // PlaySound3D takes no scale, so the voice gets the volume of the source it plays on.
    speaker->SetVolume(0.4f);
    Audio()->SetSoundOn(false); // the effects switch does not govern other sources
    Audio()->PlaySound3D(speaker, AudioClipType::GetCoin);
    ASSERT_EQ(Voices().size(), 1u);
    EXPECT_EQ(Voices()[0].source, speaker);
    EXPECT_FLOAT_EQ(Voices()[0].volume, 0.4f);

    // Disabling the source also ends the sound it was playing, so the final check covers the first
    // sound as well as the two ignored requests.
    speaker->SetEnabled(false);
    Audio()->PlaySound3D(speaker, AudioClipType::GetCoin);
    Audio()->PlaySound3D(nullptr, AudioClipType::GetCoin);
    EXPECT_TRUE(Voices().empty());
}

TEST_F(AudioManagerTest, LosingFocusPausesMusicOneShotsAndLoopsAndRegainingResumes) {
    auto* relay = engine::SceneObject::Create("SDK")->AddComponent<FocusRelay>();
    // Connects the same path the game uses: the engine's focus change reaches the relay, which
    // turns the manager's listener off or on.
    relay->listener = [](bool pFocus) { AudioManager::Instance()->SetListenerOn(pFocus); };

    AudioManager* audio = Audio();
    audio->PlayBGMusic(AudioClipType::BGM, 1.0f);
    audio->PlaySound(AudioClipType::Right, 1.0f);
    AudioSource* loop = audio->PlaySoundLoop(AudioClipType::PrizeWheel, 0.6f);
    engine.RunFrames(3);
    ASSERT_EQ(Voices().size(), 3u);
    // Positions are stored by index and compared the same way later, which relies on Voices()
    // keeping its order while nothing starts or ends.
    std::vector<double> positions;
    for (auto& v : Voices())
        positions.push_back(v.position);

    engine.SetApplicationFocus(false);
    EXPECT_TRUE(engine::AudioListener::IsPaused());
    engine.RunFrames(600); // ten seconds: the one-second effect would be long over
    auto paused = Voices();
    ASSERT_EQ(paused.size(), 3u) << "nothing ran out while paused";
    for (size_t i = 0; i < paused.size(); ++i) {
        SCOPED_TRACE(paused[i].clip->Name());
        EXPECT_DOUBLE_EQ(paused[i].position, positions[i]);
        // The mixer channel is checked too, since a frozen engine position alone would not prove
        // that the output has stopped.
        EXPECT_TRUE(AudioSystem::Get().MixerChannel(paused[i].channel)->paused);
    }

    engine.SetApplicationFocus(true);
    EXPECT_FALSE(engine::AudioListener::IsPaused());
    for (auto& v : Voices())
        EXPECT_FALSE(AudioSystem::Get().MixerChannel(v.channel)->paused) << v.clip->Name();
    // Ninety frames are 1.5 s, longer than the one-second effect needs to finish, while the two
    // looping sounds carry on.
    engine.RunFrames(90);
    EXPECT_TRUE(audio->MusicPlayer()->IsPlaying());
    EXPECT_TRUE(loop->IsPlaying());
    EXPECT_FALSE(audio->SoundPlayer()->IsPlaying()) << "the effect resumed and finished";
}

TEST_F(AudioManagerConfigTest, PacksMapInOrderAndShareTheirListsWithTheAsset) {
    // Two packs share the kind Right, and the later one replaces the earlier. The third gives its
    // kind as the number 3, which maps to GetCoin.
    WriteConfig(R"({"AudioPacks": [{"myType": "Right", "myClips": ["Audio/A"]},
                                   {"myType": "Right", "myClips": ["Audio/B", "Audio/C"]},
                                   {"myType": 3, "myClips": ["Audio/A"]}]})");
    AudioManager* audio = Audio();
    std::set<engine::AudioClipPtr> picked;
    // GetClip picks at random, so many draws are needed to see both B and C. A single A among them
    // would mean that the packs had been merged.
    for (int i = 0; i < 200; ++i)
        picked.insert(audio->GetClip(AudioClipType::Right));
    EXPECT_EQ(picked, (std::set<engine::AudioClipPtr>{AudioClip::Load("Audio/B"), AudioClip::Load("Audio/C")}));
    EXPECT_EQ(audio->GetClip(AudioClipType::GetCoin), AudioClip::Load("Audio/A")) << "kinds by value too";

    // Index 1 is the second Right pack, the one in effect. Emptying its list must show in GetClip
    // without the manager being told.
    AudioConfig::Instance()->AudioPacks[1].myClips->clear();
    EXPECT_FALSE(audio->GetClip(AudioClipType::Right)) << "the manager sees the asset's own list";
}

TEST_F(AudioManagerConfigTest, BadPacksAndClipsAreLeftOutWithErrors) {
    LogCapture log;
    // The first three packs are dropped whole: unknown name, number out of range, and a string
    // where a list belongs. GetCoin keeps its pack and loses only the bad entries.
    WriteConfig(R"({"AudioPacks": [{"myType": "Jingle", "myClips": ["Audio/A"]},
                                   {"myType": 9, "myClips": ["Audio/A"]},
                                   {"myType": "Right", "myClips": "Audio/A"},
                                   {"myType": "GetCoin", "myClips": ["Audio/Missing", 7, "Audio/B"]},
                                   {"myType": "BGM", "myClips": ["Audio/C"]}]})");
    AudioManager* audio = Audio();
    EXPECT_TRUE(log.ContainsError("pack 0 left out: myType \"Jingle\" is no AudioClipType"));
    EXPECT_TRUE(log.ContainsError("pack 1 left out"));
    EXPECT_TRUE(log.ContainsError("pack 2 left out: myClips is not a list"));
    EXPECT_TRUE(log.ContainsError("Audio clip missing: Audio/Missing"));
    EXPECT_TRUE(log.ContainsError("clip 7 of GetCoin is not a resource path"));
    EXPECT_FALSE(audio->GetClip(AudioClipType::Right));
    // Only Audio/B is left in the list. Repeated draws would expose a rejected entry that had
    // stayed behind as an empty slot.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(audio->GetClip(AudioClipType::GetCoin), AudioClip::Load("Audio/B"));
    // A valid pack after the bad ones is still mapped, so one error does not end the reading.
    EXPECT_EQ(audio->GetClip(AudioClipType::BGM), AudioClip::Load("Audio/C"));
}

TEST_F(AudioManagerConfigTest, WithoutAConfigurationEverythingIsSilent) {
    LogCapture log;
    // The temporary assets root has no configuration because WriteConfig was not called. The
    // manager must still exist, and its calls must do nothing.
    AudioManager* audio = Audio();
    EXPECT_TRUE(log.ContainsError("Asset missing: Config/AudioConfig"));
    audio->PlayBGMusic(AudioClipType::BGM, 1.0f);
    audio->PlaySound(AudioClipType::Right, 1.0f);
    EXPECT_EQ(audio->PlaySoundLoop(AudioClipType::PrizeWheel, 1.0f), nullptr);
    EXPECT_TRUE(Voices().empty());
}
