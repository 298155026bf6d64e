// The game's own sounds: the clips of the generated audio archive carry samples, and a sound the game
// plays reaches the mixer as something to hear.
#include "content/ContentFixture.h"
#include "engine/Harness.h"
#include "engine/Systems.h"
#include "engine/archive/AssetBundle.h"
#include "platform/window/SdlAudio.h"
#include "shell/audio/AudioClass.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>

namespace
{
AudioClass::Clips ArchiveClips()
{
    std::string error;
    auto bundle = engine::archive::AssetBundle::LoadFromMemory(
        content_test::ReadBytes(content_test::PackageArchivePath("qxaudio")), &error);
    if (!bundle)
        ADD_FAILURE() << error;
    return bundle ? bundle->LoadAllAssets<engine::AudioClip>() : AudioClass::Clips{};
}

float Peak(const std::vector<float>& samples)
{
    float peak = 0;
    for (float v : samples)
        peak = std::max(peak, std::fabs(v));
    return peak;
}

// The loudest of 16-bit samples, in -1..1.
float Peak(const std::vector<std::int16_t>& samples)
{
    int peak = 0;
    for (std::int16_t v : samples)
        peak = std::max(peak, std::abs(int(v)));
    return static_cast<float>(peak) / 32768.0f;
}
}  // namespace

TEST(GameSounds, EveryClipOfTheArchiveIsADistinctSoundOfItsLength)
{
    const AudioClass::Clips clips = ArchiveClips();
    ASSERT_GT(clips.size(), 60u);
    std::map<std::vector<std::int16_t>, std::string> sounds;
    for (const auto& clip : clips)
    {
        SCOPED_TRACE(clip->name);
        ASSERT_TRUE(clip->samples);
        EXPECT_EQ(clip->channels, 1);
        EXPECT_NEAR(static_cast<double>(clip->samples->size()) / clip->frequency, clip->length, 1e-3);
        EXPECT_GT(Peak(*clip->samples), 0.3f);
        EXPECT_LE(Peak(*clip->samples), 0.51f);
        // The last sample is silent: a clip ends without a click.
        EXPECT_LT(std::abs(int(clip->samples->back())) / 32768.0f, 0.01f);
        const auto [at, fresh] = sounds.emplace(*clip->samples, clip->name);
        EXPECT_TRUE(fresh) << "sounds like " << at->second;
    }
}

TEST(GameSounds, ASoundPlayedByTheGameIsMixedAsSamples)
{
    engine::Harness world;
    window::SdlAudio mixer(false);
    world.engine().systems().audioBackend = &mixer;
    AudioClass::ResetForTests();
    const AudioClass::Clips clips = ArchiveClips();
    AudioClass::InitialiseAudio(&clips, [](const std::string&, bool) {});
    AudioClass::SoundOn(true);

    // A button's click is shorter than a few frames; the eating gulp longer than one.
    for (const char* name : {"buttonDown", "3", "Ondu_UI_Gem"})
    {
        SCOPED_TRACE(name);
        std::vector<float> out(4800 * 2, 0.0f);
        mixer.MixInto(out.data(), 4800);
        ASSERT_EQ(Peak(out), 0.0f) << "silence before";
        AudioClass::Play(name);
        world.Step();
        mixer.MixInto(out.data(), 4800);
        EXPECT_GT(Peak(out), 0.1f);
        // Played out: the next one starts from silence.
        world.Steps(60);
        std::vector<float> rest(48000 * 2, 0.0f);
        mixer.MixInto(rest.data(), 48000);
    }
    AudioClass::ResetForTests();
    world.engine().systems().audioBackend = nullptr;
}
