#include "engine/Audio.h"
#include "engine/Harness.h"
#include "engine/Systems.h"
#include "platform/window/SdlAudio.h"

#include <cstdint>
#include <gtest/gtest.h>

using namespace engine;

namespace
{
// What one frame of a ramp adds, and how near a mixed value must come.
constexpr float kStep = 4.0f / 32768.0f;
constexpr float kNear = kStep / 100;

// A ramp clip: sample k is k * kStep (the right channel of a stereo one is -k * kStep), held as 16-bit.
std::shared_ptr<AudioClip> Ramp(int frames, int channels = 1, int frequency = window::SdlAudio::kRate)
{
    auto clip = std::make_shared<AudioClip>();
    clip->name = "ramp";
    clip->channels = channels;
    clip->frequency = frequency;
    clip->length = float(frames) / float(frequency);
    clip->samples.emplace();
    for (int k = 0; k < frames; ++k)
        for (int c = 0; c < channels; ++c)
            clip->samples->push_back(static_cast<std::int16_t>(c == 0 ? 4 * k : -4 * k));
    return clip;
}

class AudioMix : public ::testing::Test
{
protected:
    void SetUp() override { h.engine().systems().audioBackend = &mixer; }
    void TearDown() override { h.engine().systems().audioBackend = nullptr; }

    AudioSource* Source(std::shared_ptr<AudioClip> clip)
    {
        auto* s = SceneObject::Create("source")->AddComponent<AudioSource>();
        s->clip = std::move(clip);
        return s;
    }
    // Mixes n frames and returns them (left and right interleaved).
    std::vector<float> Out(int frames)
    {
        std::vector<float> out(static_cast<std::size_t>(frames) * 2, 0.0f);
        mixer.MixInto(out.data(), frames);
        return out;
    }

    window::SdlAudio mixer{false};
    Harness h;
};
}  // namespace

TEST_F(AudioMix, PlayingSourcesMixWithVolumePitchLoopAndChannels)
{
    struct Case
    {
        const char* name;
        float volume, pitch;
        bool loop;
        int channels, frequency;
        int frame;  // the mixed frame looked at
        float left, right;
    };
    const Case cases[] = {
        {"mono to both sides", 1, 1, false, 1, 48000, 3, 3 * kStep, 3 * kStep},
        {"half volume", 0.5f, 1, false, 1, 48000, 4, 2 * kStep, 2 * kStep},
        {"double pitch", 1, 2, false, 1, 48000, 3, 6 * kStep, 6 * kStep},
        {"half rate clip, interpolated", 1, 1, false, 1, 24000, 3, 1.5f * kStep, 1.5f * kStep},
        {"stereo keeps its sides", 1, 1, false, 2, 48000, 5, 5 * kStep, -5 * kStep},
        {"past the end: silence", 1, 1, false, 1, 48000, 4810, 0, 0},
        {"looping wraps", 1, 1, true, 1, 48000, 4810, 10 * kStep, 10 * kStep},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto* s = Source(Ramp(4800, c.channels, c.frequency));
        s->volume(c.volume);
        s->pitch(c.pitch);
        s->loop = c.loop;
        s->Play();
        h.Step();  // the frame hands the source to the mixer
        const auto out = Out(4816);
        EXPECT_NEAR(out[c.frame * 2], c.left, kNear);
        EXPECT_NEAR(out[c.frame * 2 + 1], c.right, kNear);
        Destroy(s->gameObject());
        h.Step();
    }
    EXPECT_EQ(mixer.voiceCount(), 0) << "destroyed sources leave the mixer";
}

TEST_F(AudioMix, PausedMutedStoppedOrUnheardSourcesAreSilent)
{
    auto* s = Source(Ramp(48000));
    s->Play();
    h.Step();
    EXPECT_GT(Out(8)[7 * 2], 0.0f);

    const std::function<void()> silencers[] = {
        [&] { s->Pause(); },
        [&] { s->mute = true; },
        [&] { s->Stop(); },
        [&] { AudioListener::pause(true); },
        [&] { AudioListener::volume(0); },
    };
    for (std::size_t i = 0; i < std::size(silencers); ++i)
    {
        SCOPED_TRACE("silencer " + std::to_string(i));
        silencers[i]();
        h.Step();
        for (float v : Out(8))
            EXPECT_EQ(v, 0.0f);
        // Back to playing from the start.
        s->mute = false;
        AudioListener::pause(false);
        AudioListener::volume(1);
        s->Stop();
        s->Play();
        h.Step();
    }
    // A new start plays from the source's time, not from where the voice was.
    s->Stop();
    s->time(500.0f / window::SdlAudio::kRate);
    s->Play();
    h.Step();
    EXPECT_NEAR(Out(1)[0], 500 * kStep, kNear);
}

TEST_F(AudioMix, ClipsThatEndWithinAFrameArePlayedOut)
{
    // A 20 ms frame is 960 mixed frames: a 5 ms clip starts and ends inside one engine frame.
    auto* s = Source(Ramp(240));
    s->Play();
    h.Step(0.02);
    EXPECT_FALSE(s->isPlaying());
    auto out = Out(480);
    EXPECT_NEAR(out[3 * 2], 3 * kStep, kNear) << "the short clip is heard";
    EXPECT_EQ(out[300 * 2], 0.0f) << "once, to its end";

    // Played again within one frame: heard again, from the start.
    s->Play();
    h.Step(0.02);
    out = Out(480);
    EXPECT_NEAR(out[5 * 2], 5 * kStep, kNear);
    // Nothing new: nothing more.
    h.Step(0.02);
    for (float v : Out(8))
        EXPECT_EQ(v, 0.0f);

    // A clip of a frame and a half keeps its last half after the source has ended.
    auto* longer = Source(Ramp(1440));
    longer->Play();
    h.Step(0.02);
    Out(960);
    h.Step(0.02);
    EXPECT_FALSE(longer->isPlaying());
    out = Out(960);
    EXPECT_NEAR(out[100 * 2], 1060 * kStep, kNear);
    EXPECT_EQ(out[600 * 2], 0.0f);

    // A stop by the game is not an end: the voice goes quiet at once.
    longer->Play();
    h.Step(0.02);
    longer->Stop();
    h.Step(0.02);
    EXPECT_EQ(Out(8)[5 * 2], 0.0f);
}
