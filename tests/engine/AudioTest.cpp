/*
 * Checks how a sound source keeps its play position and what the engine passes to an audio
 * backend, without playing any sound. World sets up one source with a clip that has only a name
 * and a length. Positions follow the frames the harness steps, 20 ms by default, and
 * RecordingBackend notes what each frame hands over.
 */
#include "engine/Audio.h"
#include "engine/Harness.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace engine;

namespace
{
struct World
{
    Harness h;
    AudioSource* source = SceneObject::Create("speaker")->AddComponent<AudioSource>();
    World(float length, bool loop)
    {
        auto clip = std::make_shared<AudioClip>();
        clip->name = "Ondu_SFX_Red";
        clip->length = length;
        source->clip = clip;
        source->loop = loop;
    }
};

class RecordingBackend : public AudioBackend
{
public:
    int frames = 0;
    std::vector<const AudioSource*> lastSources, forgotten;
    // Starts below the range a listener volume can have, so a value that was never passed on
    // cannot look like a real one.
    float lastVolume = -1;
    void Mix(std::span<AudioSource* const> sources, float listenerVolume, bool) override
    {
        ++frames;
        lastSources.assign(sources.begin(), sources.end());
        lastVolume = listenerVolume;
    }
    void Forget(const AudioSource& source) override { forgotten.push_back(&source); }
};
}  // namespace

TEST(AudioSource, TimeFollowsRealFramesAndWraps)
{
    struct Case
    {
        bool loop;
        float pitch, timeScale;
        int frames;
        bool playing;
        float time;
    };
    // A 1.5 s clip stepped in 20 ms frames.
    const Case cases[] = {
        {true, 1, 1, 1000, true, 0.5f},  // 20 s: 13 passes and a third
        {true, 2, 1, 1000, true, 1.0f},  // 40 s
        {true, 1, 0, 50, true, 1.0f},    // real frames: game time stopped does not stop the sound
        {false, 1, 1, 50, true, 1.0f},   // not yet at the end
        {false, 1, 1, 75, false, 0.0f},  // reached the end: stopped and rewound
    };
    for (const Case& c : cases)
    {
        World w(1.5f, c.loop);
        w.source->pitch(c.pitch);
        Time::timeScale(c.timeScale);
        w.source->Play();
        w.h.Steps(c.frames);
        EXPECT_EQ(w.source->isPlaying(), c.playing) << c.frames << " " << c.pitch;
        // The position is a sum of many rounded 0.02 steps, hence the tolerance.
        EXPECT_NEAR(w.source->time(), c.time, 1e-3) << c.frames << " " << c.pitch;
    }
}

TEST(AudioSource, StartTimePauseStopAndListener)
{
    World w(2, false);
    EXPECT_FALSE(w.source->isPlaying());  // no play on awake unless asked
    // A time set before Play is where the sound starts: 0.5 and ten frames of 0.02 give 0.7.
    w.source->time(0.5f);
    w.source->Play();
    w.h.Steps(10);
    EXPECT_NEAR(w.source->time(), 0.7f, 1e-5);
    w.source->Pause();
    w.h.Steps(10);
    EXPECT_TRUE(w.source->isPaused());
    EXPECT_NEAR(w.source->time(), 0.7f, 1e-5);
    w.source->UnPause();
    // Pausing the listener holds the position of a source that is itself no longer paused.
    AudioListener::pause(true);
    w.h.Steps(10);
    EXPECT_NEAR(w.source->time(), 0.7f, 1e-5);
    AudioListener::pause(false);
    w.source->Play();  // while playing: from the start
    EXPECT_EQ(w.source->time(), 0);
    w.source->Stop();
    EXPECT_FALSE(w.source->isPlaying());
    w.source->time(9);
    EXPECT_EQ(w.source->time(), 2);  // held within the clip
    w.source->volume(3);
    EXPECT_EQ(w.source->volume(), 1);
    AudioListener::volume(-1);
    EXPECT_EQ(AudioListener::volume(), 0);
}

TEST(AudioSource, BackendSeesEnabledSourcesEachFrameAndForgetsDisabledOnes)
{
    RecordingBackend backend;  // outlives the engine, whose teardown still tells it
    World w(1, true);
    // Set after World has created the engine, and before the first step, so that all three frames
    // are counted.
    w.h.engine().systems().audioBackend = &backend;
    AudioSource* second = SceneObject::Create("second")->AddComponent<AudioSource>();
    AudioListener::volume(0.25f);
    w.h.Steps(3);
    EXPECT_EQ(backend.frames, 3);
    // The sources arrive in the order they were created.
    EXPECT_EQ(backend.lastSources, (std::vector<const AudioSource*>{w.source, second}));
    EXPECT_EQ(backend.lastVolume, 0.25f);
    second->gameObject()->SetActive(false);
    w.h.Step();
    EXPECT_EQ(backend.lastSources, (std::vector<const AudioSource*>{w.source}));
    // Exactly one call: a source is forgotten when it is switched off, not again in each later
    // frame.
    EXPECT_EQ(backend.forgotten, (std::vector<const AudioSource*>{second}));
}
