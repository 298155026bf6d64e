/*
 * Checks sound playback and the music tracks of AudioClass on a manually stepped clock. Play
 * requests take channels from a pool of twenty, which become free again as the world steps. Music
 * triggers choose a state, and AdvanceTime then fades the matching tracks in and out while the
 * loop clock decides where in a segment they start. The state of AudioClass is static, so the
 * fixture resets it before and after each test.
 */
#include "engine/Audio.h"
#include "engine/Harness.h"
#include "shell/audio/AudioClass.h"

#include <gtest/gtest.h>

namespace
{

std::shared_ptr<engine::AudioClip> Clip(const std::string& inName, float inLength)
{
    return std::make_shared<engine::AudioClip>(engine::AudioClip{inName, inLength, std::nullopt});
}

// Sounds of the audio archive on the manual clock, 20 ms frames.
class AudioTest : public ::testing::Test
{
protected:
    AudioTest()
    {
        AudioClass::ResetForTests();
        AudioClass::Clips clips = {Clip("short", 0.1f), Clip("long", 10.0f), Clip("buttonDown", 0.15f)};
        // These names supply the segments of the menu, wooing and pond tracks. Numbers are padded
        // to two digits, so the last theme is "10" and not "010".
        for (const char* name : {"Menu24_01", "Menu24_02", "Wooing24_01", "Wooing24_02", "Wooing24_03"})
            clips.push_back(Clip(name, 25.0f));
        for (int i = 1; i <= 10; ++i)
            clips.push_back(Clip("Theme24_" + std::string(i < 10 ? "0" : "") + std::to_string(i), 25.0f));
        AudioClass::InitialiseAudio(&clips, [this](const std::string& m, bool s) { errors.emplace_back(m, s); });
        AudioClass::SoundOn(true);
    }
    ~AudioTest() override { AudioClass::ResetForTests(); }

    // Counts the channels in use over all sounds, while ChannelCount covers a single sound.
    int Busy()
    {
        int busy = 0;
        for (SoundChannel* c : AudioClass::SoundChannels())
            busy += c->IsActive() ? 1 : 0;
        return busy;
    }

    engine::Harness world;
    std::vector<std::pair<std::string, bool>> errors;
};

TEST_F(AudioTest, SwitchOffPlaysNothing)
{
    AudioClass::Play("long", 0, 0, 1.0f);
    AudioClass::SoundOn(false);
    AudioClass::Play("long", AudioClass::START_OR_CONTINUE, 0, 0.2f);
    AudioClass::PlayAudioGroup("alert");
    // The second request is ignored as a whole: it starts no channel and does not lower the volume
    // to 0.2. Switching off leaves the sound that already plays alone.
    EXPECT_EQ(AudioClass::GetSound("long")->Volume(), 1.0f);
    EXPECT_EQ(Busy(), 1);
}

// A long session plays many sounds: the request record keeps only the latest ones.
TEST_F(AudioTest, RequestRecordStaysBoundedAndKeepsTheLatest)
{
    // Requests are recorded even with the sound off, so thousands can be made without using
    // channels.
    AudioClass::SoundOn(false);
    for (int i = 0; i < 5000; ++i)
    {
        AudioClass::Play("short");
        AudioClass::Stop("short");
    }
    AudioClass::Play("long");
    AudioClass::Stop("long");
    EXPECT_LE(AudioClass::Played().size(), AudioClass::REQUEST_RECORD_LIMIT);
    EXPECT_LE(AudioClass::Stopped().size(), AudioClass::REQUEST_RECORD_LIMIT);
    // Trimming may drop many old entries at once, but at least half the limit must remain.
    EXPECT_GE(AudioClass::Played().size(), AudioClass::REQUEST_RECORD_LIMIT / 2);
    EXPECT_EQ(AudioClass::Played().back(), "long");
    EXPECT_EQ(AudioClass::Stopped().back(), "long");
}

TEST_F(AudioTest, StartOrContinueStartsOnceThenOnlyFollowsTheVolume)
{
    for (int frame = 0; frame < 10; ++frame)
    {
        // The same request comes on every frame. The first starts the sound and the others only
        // pass on the volume, 0.5 for five frames and then 0.8.
        AudioClass::Play("long", AudioClass::START_OR_CONTINUE, AudioClass::INFINITE_LOOP, frame < 5 ? 0.5f : 0.8f);
        world.Step();
    }
    EXPECT_EQ(AudioClass::GetSound("long")->ChannelCount(), 1u);
    EXPECT_FLOAT_EQ(AudioClass::GetSound("long")->Volume(), 0.8f);
    // A negative volume leaves the playing sound's volume alone.
    AudioClass::Play("long", AudioClass::START_OR_CONTINUE, AudioClass::INFINITE_LOOP, -1.0f);
    EXPECT_FLOAT_EQ(AudioClass::GetSound("long")->Volume(), 0.8f);
    EXPECT_EQ(Busy(), 1);
}

TEST_F(AudioTest, TwentyChannelsThenTheRequestIsDropped)
{
    for (int i = 0; i < 19; ++i)
        AudioClass::Play("long");
    AudioClass::Play("short");
    EXPECT_EQ(Busy(), 20);
    // The pool is full with nineteen long sounds and one short. The request is dropped with a log
    // line and no playing sound gives way.
    AudioClass::Play("long");  // the 21st
    EXPECT_EQ(AudioClass::GetSound("long")->ChannelCount(), 19u);
    EXPECT_TRUE(world.log().Contains(engine::LogSeverity::Info, "Already playing too many sounds"));
    // The short one ends; its channel is idle after its next frame step, and a new sound plays.
    EXPECT_TRUE(world.StepUntil([&] { return Busy() == 19; }, 10));
    AudioClass::Play("long");
    EXPECT_EQ(AudioClass::GetSound("long")->ChannelCount(), 20u);
    AudioClass::StopSound("long");
    // The sound lets go of its channels at once; the count of busy channels is read after one more
    // step.
    EXPECT_FALSE(AudioClass::GetSound("long")->HasChannels());
    world.Step();
    EXPECT_EQ(Busy(), 0);
}

TEST_F(AudioTest, StartPositionLoopsGroupsAndMissingClips)
{
    // The start is given in milliseconds, and 60 s lies far beyond this 10 s clip, so it is pulled
    // back to just before the end.
    AudioClass::Play("long", 60000);
    const auto channels = AudioClass::SoundChannels();
    SoundChannel* channel = nullptr;
    for (SoundChannel* c : channels)
        if (c->IsActive())
            channel = c;
    ASSERT_NE(channel, nullptr);
    EXPECT_NEAR(channel->Source()->time(), 9.99f, 1e-4f);  // 0.01 s before the end

    // Two replays: three plays of 0.1 s, then idle.
    AudioClass::StopSound("long");
    world.Step();
    int completions = 0;
    // The third argument counts replays and not plays, so 2 means 1 + 2 = 3 plays.
    AudioClass::Play("short", 0, 2);
    // Every channel gets the handler because it does not matter which one plays. A total of one
    // shows that the replays raise no completion of their own.
    for (SoundChannel* c : AudioClass::SoundChannels())
        c->SoundCompleteEvent.Add([&](SoundChannel*, const lib::utils::EmptyEventArgs&) { ++completions; });
    int frames = 0;
    // The condition counts its own calls, so frames gives the number of checks made until the
    // channel is idle.
    EXPECT_TRUE(world.StepUntil([&] { return ++frames, Busy() == 0; }, 40));
    EXPECT_GE(frames * 0.02, 0.3);   // three plays of 0.1 s
    EXPECT_LT(frames * 0.02, 0.45);  // each replay starts the frame after the play ends
    EXPECT_EQ(completions, 1);

    AudioClass::PlayAudioGroup("alert");
    EXPECT_TRUE(AudioClass::GetSound("buttonDown")->HasChannels());
    // An unknown group is passed over in silence; the single error counted below comes from the
    // missing sound.
    AudioClass::PlayAudioGroup("no such group");

    AudioClass::Play("nothing");
    // A missing sound is reported on the first request only, so the repeat adds no second error.
    AudioClass::Play("nothing");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], std::make_pair(std::string("'nothing' sound is not found."), true));
    AudioClass::LoadSoundClips(nullptr);
    EXPECT_EQ(errors.back(), std::make_pair(std::string("Cannot load null sound clips array"), true));
}

TEST_F(AudioTest, PoolThatDiedWithItsSceneIsMadeAgain)
{
    AudioClass::Play("long");
    engine::SceneObject* pool = engine::SceneObject::Find(AudioClass::POOL_OBJECT_NAME);
    ASSERT_NE(pool, nullptr);
    engine::Destroy(pool);
    // The destruction takes effect with the step. The sound then has to notice that its channels
    // are gone, and the next Play builds a full pool of twenty again.
    world.Step();
    EXPECT_FALSE(AudioClass::GetSound("long")->HasChannels());
    AudioClass::Play("long");
    EXPECT_EQ(AudioClass::SoundChannels().size(), 20u);
    EXPECT_EQ(AudioClass::GetSound("long")->ChannelCount(), 1u);
}

TEST_F(AudioTest, MusicStateMachine)
{
    struct Step
    {
        int trigger;
        int state;
    };
    // A pause remembers the interrupted music and a resume returns to it. The second pond pause
    // must not overwrite the remembered wooing state with the menu, or the resume would stay in
    // the menu. After the ascent the menu is a state of its own, so a resume without a pause
    // changes nothing.
    const Step steps[] = {
        {AudioClass::FIRST_GAME_START, AudioClass::MUSIC_NONE}, {AudioClass::HATCH_END, AudioClass::MUSIC_POND},
        {AudioClass::WOOING_START, AudioClass::MUSIC_WOO_},     {AudioClass::POND_PAUSE, AudioClass::MUSIC_MENU},
        {AudioClass::POND_PAUSE, AudioClass::MUSIC_MENU},       {AudioClass::POND_RESUME, AudioClass::MUSIC_WOO_},
        {AudioClass::GAME_PAUSE, AudioClass::MUSIC_NONE},       {AudioClass::GAME_RESUME, AudioClass::MUSIC_WOO_},
        {AudioClass::MATING_START, AudioClass::MUSIC_NONE},     {AudioClass::MATING_END, AudioClass::MUSIC_POND},
        {AudioClass::ASCEND_START, AudioClass::MUSIC_NONE},     {AudioClass::ASCEND_END, AudioClass::MUSIC_MENU},
        {AudioClass::POND_RESUME, AudioClass::MUSIC_MENU},      {AudioClass::GAME_START, AudioClass::MUSIC_POND},
    };
    for (const Step& s : steps)
    {
        AudioClass::MusicPlay(s.trigger);
        EXPECT_EQ(AudioClass::MusicState(), s.state) << AudioClass::TriggerNames[std::size_t(s.trigger)];
    }
}

TEST_F(AudioTest, SilentUntilAStateWithMusicThenFadesAcrossOnTheLoopClock)
{
    AudioClass::MusicOn(true);
    AudioClass::MusicPlay(AudioClass::FIRST_GAME_START);
    world.Steps(10);
    AudioClass::AdvanceTime(0.02f);
    // Music is switched on, but this state has none, so neither the steps nor AdvanceTime start
    // the clock.
    EXPECT_EQ(AudioClass::MasterStartTime(), AudioClass::CLOCK_NOT_STARTED);
    EXPECT_FALSE(AudioClass::GetTrack(AudioClass::TRACK_POND)->IsPlaying());

    AudioClass::MusicPlay(AudioClass::HATCH_END);
    // The clock's zero lies 990 ms ahead. The fifty frames of 20 ms that follow carry it 10 ms
    // past that point.
    EXPECT_EQ(AudioClass::MasterStartTime(), AudioClass::GetTimeInMilliseconds() + 990);
    world.Steps(50);  // one second on the loop clock
    // AdvanceTime drives the fades by the seconds it is given, separately from the world steps.
    AudioClass::AdvanceTime(0.5f);
    TrackClass* pond = AudioClass::GetTrack(AudioClass::TRACK_POND);
    EXPECT_TRUE(pond->IsPlaying());
    EXPECT_FLOAT_EQ(pond->Volume(), 0.5f);  // half a second of the one-second fade
    AudioClass::AdvanceTime(0.5f);
    EXPECT_FLOAT_EQ(pond->Volume(), 1.0f);
    EXPECT_EQ(AudioClass::TrackIndex(), AudioClass::TRACK_POND);

    // A popup: the menu fades in while the pond fades out, then the pond comes back.
    AudioClass::MusicPlay(AudioClass::POND_PAUSE);
    TrackClass* menu = AudioClass::GetTrack(AudioClass::TRACK_MENU);
    AudioClass::AdvanceTime(0.25f);
    EXPECT_FLOAT_EQ(menu->Volume(), 0.25f);
    EXPECT_FLOAT_EQ(pond->Volume(), 0.75f);
    // Together with the 0.25 s before, this exceeds the one-second fade. Only then does the menu
    // become the current track and the pond stop.
    AudioClass::AdvanceTime(0.8f);
    EXPECT_EQ(AudioClass::TrackIndex(), AudioClass::TRACK_MENU);
    EXPECT_FALSE(pond->IsPlaying());

    // Music off stops every track; on again starts the pond track afresh, 100 ms ahead of the loop clock.
    AudioClass::MusicPlay(AudioClass::POND_RESUME);
    AudioClass::MusicOn(false);
    EXPECT_FALSE(menu->IsPlaying());
    AudioClass::MusicOn(true);
    EXPECT_EQ(AudioClass::TrackIndex(), AudioClass::TRACK_NONE);
    world.Step();
    // The loop time is read before AdvanceTime, and the world is not stepped in between, so it is
    // still the time at which the pond track starts.
    const int32_t loop = AudioClass::LoopTime();
    AudioClass::AdvanceTime(0.02f);
    ASSERT_TRUE(pond->IsPlaying());
    SoundClass* segment = pond->Sound(pond->CurrentSoundIndex());
    ASSERT_TRUE(segment->HasChannels());
    // The flag keeps the test from passing when no active channel plays the segment's clip.
    bool found = false;
    for (SoundChannel* c : AudioClass::SoundChannels())
        if (c->IsActive() && c->Source()->clip == segment->Clip())
        {
            // Positions are in seconds and the loop time in milliseconds: a loop time of 500, for
            // example, would start the segment at 0.6 s.
            EXPECT_NEAR(c->Source()->time(), (loop + 100) / 1000.0f, 1e-3f);
            found = true;
        }
    EXPECT_TRUE(found);
}

TEST_F(AudioTest, TwoSegmentsAlternateWhenTheDrawRepeats)
{
    TrackClass* menu = AudioClass::GetTrack(AudioClass::TRACK_MENU);
    ASSERT_EQ(menu->SoundCount(), 2);
    // Segment 0 is the last name of the track.
    EXPECT_EQ(menu->Sound(0)->Clip()->name, "Menu24_02");
    for (int current : {0, 1})
    {
        // The scripted draw is low for segment 0 and high for segment 1, so it picks the current
        // one each time. The track must then take the other instead of playing the same segment
        // twice.
        world.ScriptRandom({current == 0 ? 0.0f : 0.99f});
        EXPECT_EQ(menu->GetNextSoundIndex(current), 1 - current);
    }
}

}  // namespace
