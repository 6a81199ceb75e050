// Audio sources on the device: channels, timing, one-shots, the global pause, silent fallback.
#include <gtest/gtest.h>

#include <set>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioTestSupport.h"
#include "engine/core/SceneObject.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {
// Plays sounds through AudioSource components on SDL's dummy driver and compares two views of
// them: the voices AudioSystem tracks and the state of the mixer channels behind them. Time moves
// with the engine's frames, 60 to a second, so a test lets a sound run by calling RunFrames and
// does not wait. The driver is chosen in the fixture's constructor, before the first use of
// AudioSystem opens the device. The AudioDeviceTest cases build engines of their own, to see what
// happens without a device and from one engine to the next.
class AudioPlaybackTest : public EngineTest {
protected:
    AudioPlaybackTest() { audiotest::UseDummyAudioDriver(); }

    // Each source gets an object of its own. A source without a clip serves for one-shots, which
    // bring their clip along.
    AudioSource* MakeSource(AudioClipPtr pClip = nullptr, bool pLoop = false) {
        auto* source = SceneObject::Create("Speaker")->AddComponent<AudioSource>();
        source->SetClip(std::move(pClip));
        source->SetLoop(pLoop);
        return source;
    }
    AudioSystem& Audio() { return AudioSystem::Get(); }
    // The set drops repeats, so its size equals the number of voices just when no two share a
    // channel.
    std::set<int> BusyChannels() {
        std::set<int> out;
        for (auto& v : Audio().Voices())
            out.insert(v.channel);
        return out;
    }
};
} // namespace

TEST_F(AudioPlaybackTest, DummyDeviceOpensAndMixerFollowsTheLogicalState) {
    // Asserted, because without a device there is no mixer channel to look at further down.
    ASSERT_TRUE(Audio().DeviceOpen()) << "the dummy driver should open";
    AudioSource* music = MakeSource(AudioClip::Load("Audio/BGM"), true);
    music->SetVolume(0.5f);
    LogCapture log;
    music->Play();
    EXPECT_FALSE(log.ContainsError("cannot be decoded"));
    ASSERT_TRUE(music->IsPlaying());
    EXPECT_TRUE(Audio().Voices().at(0).streamed) << "the music is decoded as it plays";
    int channel = Audio().Voices().at(0).channel;
    auto mixer = Audio().MixerChannel(channel);
    ASSERT_TRUE(mixer);
    EXPECT_TRUE(mixer->playing);
    EXPECT_FALSE(mixer->paused);
    // The mixer's full volume is 128, so 0.5 becomes 64.
    EXPECT_EQ(mixer->volume, 64);

    // Pausing leaves the channel playing but held; the voice is not ended by it.
    AudioListener::SetPause(true);
    EXPECT_TRUE(AudioListener::IsPaused());
    EXPECT_TRUE(Audio().MixerChannel(channel)->paused);
    AudioListener::SetPause(false);
    EXPECT_FALSE(Audio().MixerChannel(channel)->paused);

    music->Stop();
    EXPECT_FALSE(music->IsPlaying());
    // The channel number is kept from before, since the stopped voice can no longer be asked for
    // it.
    EXPECT_FALSE(Audio().MixerChannel(channel)->playing);
}

TEST_F(AudioPlaybackTest, OneLongClipAtATimeIsStreamedAndTheRestMixOnChannels) {
    // One second over the threshold, so the clip is long enough to be streamed wherever the
    // threshold is set.
    AudioClipPtr longClip = audiotest::Tone(AudioSystem::kStreamFromSeconds + 1, "long");
    AudioSource* first = MakeSource(longClip, true);
    AudioSource* second = MakeSource(audiotest::Tone(AudioSystem::kStreamFromSeconds + 1, "long2"), true);
    AudioSource* shortLoop = MakeSource(audiotest::Tone(0.5), true);
    // The order matters: the first long clip takes the single stream, so the second is mixed on a
    // channel although it is just as long.
    first->Play();
    second->Play();
    shortLoop->Play();
    // The same long clip again, now as a one-shot, which is not streamed whatever its length.
    first->PlayOneShot(longClip);
    auto voices = Audio().Voices();
    ASSERT_EQ(voices.size(), 4u);
    EXPECT_TRUE(voices[0].streamed);
    EXPECT_FALSE(voices[1].streamed) << "the stream is taken";
    EXPECT_FALSE(voices[2].streamed) << "a short clip";
    EXPECT_FALSE(voices[3].streamed) << "a one-shot";
    EXPECT_EQ(BusyChannels().size(), 4u);
    for (auto& v : voices)
        EXPECT_TRUE(Audio().MixerChannel(v.channel)->playing) << v.clip->Name();

    // 0.25 * 128 = 32; the second source keeps the full 128, so the change reaches just the
    // stream.
    first->SetVolume(0.25f);
    EXPECT_EQ(Audio().MixerChannel(voices[0].channel)->volume, 32);
    EXPECT_EQ(Audio().MixerChannel(voices[1].channel)->volume, 128) << "the stream's volume is its own";

    // The clip is one second longer than the threshold and the run 1.5 seconds longer, so it wraps
    // once and stands at 0.5 s.
    engine.RunFrames(int((AudioSystem::kStreamFromSeconds + 1.5) * 60));
    EXPECT_TRUE(first->IsPlayingClip()) << "a streamed loop wraps like any other";
    EXPECT_NEAR(first->Time(), std::fmod((AudioSystem::kStreamFromSeconds + 1.5), AudioSystem::kStreamFromSeconds + 1),
                1e-3);

    first->Stop();
    EXPECT_FALSE(Audio().MixerChannel(voices[0].channel)->playing);
    // The second source was mixed on a channel until now; playing it again chooses anew, and its
    // new voice is the last in the list.
    second->Play();
    EXPECT_TRUE(Audio().Voices().back().streamed) << "a freed stream is taken by the next long clip";
    EXPECT_TRUE(Audio().MixerChannel(Audio().Voices().back().channel)->playing);
}

TEST_F(AudioPlaybackTest, ClipPlaysForItsLengthAndLoopsWrapForever) {
    AudioSource* once = MakeSource(audiotest::Tone(0.5));
    AudioSource* loop = MakeSource(audiotest::Tone(0.5), true);
    once->Play();
    loop->Play();
    // 28 frames are 0.467 s, just short of the clip's 0.5 s; the 4 further frames bring it to
    // 0.533 s and past its end.
    engine.RunFrames(28);
    EXPECT_TRUE(once->IsPlaying());
    EXPECT_NEAR(once->Time(), 28 / 60.0, 1e-6);
    engine.RunFrames(4);
    EXPECT_FALSE(once->IsPlaying());
    engine.RunFrames(600);
    EXPECT_TRUE(loop->IsPlaying());
    EXPECT_LT(loop->Time(), 0.5);
    // 28 + 4 + 600 = 632 frames are 10.533 s, and 21 rounds of 0.5 s leave 0.033 s.
    EXPECT_NEAR(loop->Time(), std::fmod(632 / 60.0, 0.5), 1e-6);
}

TEST_F(AudioPlaybackTest, PlayRestartsTheClipOnTheSameSource) {
    AudioSource* source = MakeSource(audiotest::Tone(1.0));
    source->Play();
    engine.RunFrames(30);
    source->Play();
    EXPECT_EQ(source->Time(), 0);
    // Playing again replaces the source's clip voice; a second one beside it would make two.
    EXPECT_EQ(Audio().Voices().size(), 1u);
}

TEST_F(AudioPlaybackTest, LoopOwnsAChannelAndOneShotsTakeFreeOnesAndOverlap) {
    AudioSource* loop = MakeSource(audiotest::Tone(0.5), true);
    AudioSource* effects = MakeSource();
    loop->Play();
    // Noted before other sounds start, to check later that they did not move the loop.
    int loopChannel = Audio().Voices().at(0).channel;

    AudioClipPtr shortShot = audiotest::Tone(0.2), longShot = audiotest::Tone(1.0);
    effects->PlayOneShot(shortShot);
    effects->PlayOneShot(longShot, 0.5f);
    effects->PlayOneShot(shortShot);
    EXPECT_EQ(effects->PlayingOneShots(), 3);
    EXPECT_EQ(BusyChannels().size(), 4u) << "every voice on its own channel";

    // 20 frames are 0.333 s: past the 0.2 s sounds, still inside the one of 1 s.
    engine.RunFrames(20); // the short ones are over
    EXPECT_EQ(effects->PlayingOneShots(), 1);
    EXPECT_TRUE(effects->IsPlaying());
    // IsPlaying also counts one-shots, while IsPlayingClip looks at the source's own clip, and
    // this source has none.
    EXPECT_FALSE(effects->IsPlayingClip());
    effects->PlayOneShot(shortShot);
    std::set<int> busy = BusyChannels();
    // The loop, the long one-shot and the new short one make three.
    EXPECT_EQ(busy.size(), 3u) << "a finished one-shot's channel is reused";
    EXPECT_TRUE(busy.count(loopChannel));
    for (auto& v : Audio().Voices())
        if (v.source == loop) { EXPECT_EQ(v.channel, loopChannel) << "the loop keeps its channel"; }

    engine.RunFrames(600);
    EXPECT_FALSE(effects->IsPlaying());
    EXPECT_TRUE(loop->IsPlaying());
}

TEST_F(AudioPlaybackTest, ChannelsGrowBeyondTheInitialSet) {
    AudioSource* effects = MakeSource();
    AudioClipPtr clip = audiotest::Tone(1.0);
    // Five more than the mixer starts with, all sounding together, so the later ones need channels
    // that must first be added.
    for (int i = 0; i < AudioSystem::kInitialChannels + 5; ++i)
        effects->PlayOneShot(clip);
    EXPECT_EQ(effects->PlayingOneShots(), AudioSystem::kInitialChannels + 5);
    // At least, not exactly: how far the set grows at once is left open.
    EXPECT_GE(Audio().ChannelCount(), AudioSystem::kInitialChannels + 5);
    int last = Audio().Voices().back().channel;
    ASSERT_TRUE(Audio().MixerChannel(last));
    EXPECT_TRUE(Audio().MixerChannel(last)->playing);
}

TEST_F(AudioPlaybackTest, VolumeIsClampedAndScalesOneShots) {
    AudioSource* source = MakeSource(audiotest::Tone(1.0), true);
    source->Play();
    source->PlayOneShot(audiotest::Tone(1.0), 0.5f);
    // The volume is set while both voices sound, so it has to reach voices that have already
    // started.
    source->SetVolume(1.7f);
    EXPECT_EQ(source->Volume(), 1.0f);
    source->SetVolume(0.8f);
    auto voices = Audio().Voices();
    ASSERT_EQ(voices.size(), 2u);
    EXPECT_FLOAT_EQ(voices[0].volume, 0.8f);
    // A one-shot's own scale is multiplied by the source's volume: 0.5 * 0.8 = 0.4.
    EXPECT_FLOAT_EQ(voices[1].volume, 0.4f);
    // 0.4 * 128 = 51.2, cut to 51.
    EXPECT_EQ(Audio().MixerChannel(voices[1].channel)->volume, 51);
    source->SetVolume(-1);
    EXPECT_EQ(source->Volume(), 0.0f);
}

TEST_F(AudioPlaybackTest, StopEndsTheClipAndEveryOneShot) {
    AudioSource* source = MakeSource(audiotest::Tone(1.0), true);
    source->Play();
    source->PlayOneShot(audiotest::Tone(1.0));
    source->PlayOneShot(audiotest::Tone(1.0));
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(Audio().Voices().empty());
}

TEST_F(AudioPlaybackTest, DisabledSourcePlaysNothingAndReEnablingReplaysItsClip) {
    AudioSource* source = MakeSource(audiotest::Tone(1.0), true);
    source->SetEnabled(false);
    // Play and PlayOneShot on a disabled source start nothing.
    source->Play();
    source->PlayOneShot(audiotest::Tone(1.0));
    EXPECT_FALSE(source->IsPlaying());

    source->SetEnabled(true);
    EXPECT_TRUE(source->IsPlayingClip()) << "enabling plays the clip";
    source->PlayOneShot(audiotest::Tone(1.0));
    source->SetEnabled(false);
    EXPECT_FALSE(source->IsPlaying()) << "disabling stops clip and one-shots";

    // With this off, enabling starts nothing, so the clip heard after the first enabling came from
    // this setting.
    source->SetPlayOnEnable(false);
    source->SetEnabled(true);
    EXPECT_FALSE(source->IsPlaying());

    source->Play();
    // The source itself stays enabled; its object being inactive is enough to stop it and to
    // refuse the next Play.
    source->Owner()->SetActive(false);
    EXPECT_FALSE(source->IsPlaying()) << "an inactive object is silent";
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioPlaybackTest, GlobalPauseFreezesEverythingIncludingWhatStartsWhilePaused) {
    AudioSource* loop = MakeSource(audiotest::Tone(0.5), true);
    AudioSource* effects = MakeSource();
    loop->Play();
    effects->PlayOneShot(audiotest::Tone(0.3));
    // 6 frames are 0.1 s, so the one-shot has 0.2 s left when the pause begins.
    engine.RunFrames(6);

    AudioListener::SetPause(true);
    AudioSource* late = MakeSource(audiotest::Tone(0.3));
    // Started during the pause, it counts as playing, but its channel is held from the start.
    late->Play();
    // Two seconds, far longer than the 0.3 s sounds, so they would be over if their time ran on
    // during the pause.
    engine.RunFrames(120);
    EXPECT_TRUE(loop->IsPlaying());
    EXPECT_TRUE(effects->IsPlaying()) << "a paused one-shot does not run out";
    EXPECT_TRUE(late->IsPlaying());
    EXPECT_NEAR(loop->Time(), 0.1, 1e-6);
    for (auto& v : Audio().Voices())
        EXPECT_TRUE(Audio().MixerChannel(v.channel)->paused) << v.clip->Name();

    AudioListener::SetPause(false);
    for (auto& v : Audio().Voices())
        EXPECT_FALSE(Audio().MixerChannel(v.channel)->paused) << v.clip->Name();
    // 20 frames are 0.333 s, enough for the 0.2 s left of the one-shot and for the whole 0.3 s of
    // the late clip.
    engine.RunFrames(20);
    EXPECT_FALSE(effects->IsPlaying());
    EXPECT_FALSE(late->IsPlaying());
    EXPECT_TRUE(loop->IsPlaying());
}

TEST_F(AudioPlaybackTest, DestroyingTheObjectStopsItsSounds) {
    AudioSource* source = MakeSource(audiotest::Tone(1.0), true);
    source->Play();
    source->PlayOneShot(audiotest::Tone(1.0));
    SceneObject::Destroy(source->Owner());
    // The step gives the destruction time to take effect before the voices are looked at.
    engine.Step();
    EXPECT_TRUE(Audio().Voices().empty());
}

TEST_F(AudioPlaybackTest, ClonedSourceTakesSettingsButNotPlayback) {
    AudioSource* source = MakeSource(audiotest::Tone(1.0), true);
    source->SetVolume(0.3f);
    // Copied with the other settings. Left on, it could make the copy start its clip on being
    // enabled, and the check that playback is not cloned would mean nothing.
    source->SetPlayOnEnable(false);
    source->Play();
    SceneObject* copy = SceneObject::Instantiate(*source->Owner());
    auto* cloned = copy->GetComponent<AudioSource>();
    ASSERT_TRUE(cloned);
    EXPECT_EQ(cloned->Clip(), source->Clip());
    EXPECT_FLOAT_EQ(cloned->Volume(), 0.3f);
    EXPECT_TRUE(cloned->Loop());
    EXPECT_FALSE(cloned->IsPlaying());
    // Stopping the copy must leave the original alone, which shows that they share no voice.
    cloned->Stop();
    EXPECT_TRUE(source->IsPlaying());
}

TEST(AudioDeviceTest, WithoutADeviceEverythingIsTrackedSilently) {
    // Has to be set before the device is opened, which happens on the first use of AudioSystem.
    audiotest::ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    LogCapture log;
    Engine engine;
    AudioSystem& audio = AudioSystem::Get();
    EXPECT_FALSE(audio.DeviceOpen());
    EXPECT_TRUE(log.Contains("Audio device cannot be opened"));

    auto* source = SceneObject::Create("Speaker")->AddComponent<AudioSource>();
    source->SetClip(audiotest::Tone(0.5));
    source->Play();
    source->PlayOneShot(audiotest::Tone(0.2), 0.5f);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(audio.Voices().size(), 2u);
    // The voice still carries a channel number, but with no device there is no mixer state behind
    // it.
    EXPECT_FALSE(audio.MixerChannel(audio.Voices()[0].channel));
    AudioListener::SetPause(true);
    // A paused second must not count, even without a device; the 40 frames after it, 0.667 s, then
    // outlast the 0.5 s clip.
    engine.RunFrames(60);
    EXPECT_TRUE(source->IsPlaying());
    AudioListener::SetPause(false);
    engine.RunFrames(40);
    EXPECT_FALSE(source->IsPlaying());
}

TEST(AudioDeviceTest, EachEngineGetsItsOwnAudioAndNothingCarriesOver) {
    audiotest::UseDummyAudioDriver();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        Engine engine;
        // A new engine has no audio system yet; it comes into being on first use, here through the
        // source.
        EXPECT_EQ(AudioSystem::Find(), nullptr);
        EXPECT_FALSE(AudioListener::IsPaused());
        auto* source = SceneObject::Create("Speaker")->AddComponent<AudioSource>();
        source->SetClip(audiotest::Tone(0.5));
        source->SetLoop(true);
        source->Play();
        ASSERT_TRUE(AudioSystem::Find());
        EXPECT_TRUE(AudioSystem::Find()->DeviceOpen());
        EXPECT_EQ(AudioSystem::Find()->Voices().size(), 1u);
        // Left paused on purpose: the next round checks that its engine starts unpaused.
        AudioListener::SetPause(true);
    }
    EXPECT_EQ(AudioSystem::Find(), nullptr);
}

TEST_F(AudioPlaybackTest, SceneLoadKeepsTheDeviceAndPersistentSoundsButStopsTheScene) {
    engine.Scenes().Register("Next", [] {});
    AudioSource* kept = MakeSource(audiotest::Tone(0.5), true);
    DontDestroyOnLoad(kept->Owner());
    // A Ref turns false once its object is destroyed, so it can be asked after the scene is gone,
    // where a plain pointer would dangle.
    Ref<AudioSource> scene = MakeSource(audiotest::Tone(0.5), true);
    kept->Play();
    scene->Play();
    AudioSystem* before = &Audio();
    engine.Scenes().LoadSceneNow("Next");
    // The same system and not a new one, since a reopened device would cut off the sound that is
    // kept.
    EXPECT_EQ(AudioSystem::Find(), before);
    EXPECT_FALSE(scene);
    EXPECT_TRUE(kept->IsPlaying());
    EXPECT_EQ(Audio().Voices().size(), 1u);
}

// A clip decoded ahead on a worker plays as one decoded on its first play; one the mixer cannot decode is logged
// once, when first played, and stays silent; a decode still running when the device closes is waited for.
TEST_F(AudioPlaybackTest, ClipsDecodedAheadPlayAndUndecodableOnesAreLoggedOnce) {
    ASSERT_TRUE(Audio().DeviceOpen());
    AudioClipPtr chime = audiotest::Tone(1.0, "chime");
    std::vector<std::uint8_t> bytes = audiotest::ToneWav(1.0);
    // Bytes 20 and 21 hold the format tag, low byte first, so this is 0x1234. The clip's own
    // header reading accepts it, as the assertion below shows; the mixer's decoder is what fails.
    bytes[20] = 0x34; // a WAVE format tag the mixer does not know
    bytes[21] = 0x12;
    AudioClipPtr garbled = AudioClip::FromMemory("garbled", std::move(bytes));
    ASSERT_TRUE(chime && garbled);
    LogCapture log;
    Audio().DecodeAhead(chime);
    Audio().DecodeAhead(garbled);
    Audio().DecodeAhead(chime); // already on its way: no second decode
    EXPECT_TRUE(Audio().IsDecoding(chime));
    AudioSource* effects = MakeSource();
    effects->PlayOneShot(chime);
    // Playing the clip takes over the decode that was under way, so none is pending afterwards.
    EXPECT_FALSE(Audio().IsDecoding(chime));
    ASSERT_EQ(effects->PlayingOneShots(), 1);
    EXPECT_TRUE(Audio().MixerChannel(Audio().Voices().back().channel)->playing);
    for (int play = 0; play < 2; ++play)
        effects->PlayOneShot(garbled);
    auto lines = log.Lines();
    // The capture has been open since before DecodeAhead, so the failed decode on the worker adds
    // no line of its own, and neither does the second play.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].first, LogLevel::Error);
    EXPECT_NE(lines[0].second.find("Audio clip garbled cannot be decoded: "), std::string::npos) << lines[0].second;
    // The failed one-shot still has a voice, but its mixer channel stays idle.
    EXPECT_FALSE(Audio().MixerChannel(Audio().Voices().back().channel)->playing);
    Audio().DecodeAhead(audiotest::Tone(2.0, "late")); // still decoding at the fixture's end
}
