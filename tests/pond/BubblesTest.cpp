// The bubbles around the koi, placed and moved by hand over the particle system's array, under a scripted
// engine random.

#include "FloorFixture.h"
#include "engine/ParticleSystem.h"
#include "pond/BubblesManagerClass.h"

#include <cmath>
#include <gtest/gtest.h>

using floor_test::Floor;

namespace
{

// A scripted value for a draw in [min, max].
float For(float inValue, float inMin, float inMax)
{
    return (inValue - inMin) / (inMax - inMin);
}

class Bubbles : public ::testing::Test
{
protected:
    Bubbles()
    {
        system =
            f.pond.GetHolder(PondFloorContext::eHolder::Bubble)->gameObject()->AddComponent<engine::ParticleSystem>();
        system->Stop(true);
        system->rateOverTime = 0;
        system->startSpeed = 0;
        system->startLifetime = 1000;
        system->maxParticles(4);
    }

    // One bubble's five draws: depth, x and y in view sizes, and its two drifts.
    void Script(float v, float rx, float ry, float hf, float vf)
    {
        f.harness.ScriptRandom(
            {v, For(rx, -0.8f, 0.8f), For(ry, -0.8f, 0.8f), For(hf, -0.1f, 0.1f), For(vf, -0.1f, 0.1f)});
    }
    // The system's live particles as the engine holds them.
    const engine::Particle& Live(int inIndex) { return system->particles()[std::size_t(inIndex)]; }

    Floor f;
    engine::ParticleSystem* system = nullptr;
};

// One draw ties depth, size and opacity together. The opacities 178.5 (v 0) and 229.5 (v 1) in single
// precision round half to even.
TEST_F(Bubbles, ResetPlacesSizesAndFadesByOneDraw)
{
    BubblesManagerClass bubbles;
    bubbles.Initialise();
    EXPECT_EQ(bubbles.System(), system);
    ASSERT_EQ(bubbles.Particles().size(), 4u);
    EXPECT_EQ(BubblesManagerClass::_maxDistanceFromFishX, 0.8f * 540);
    EXPECT_EQ(BubblesManagerClass::_maxDistanceFromFishY, 0.8f * 960);
    // The koi's position is taken at each frame.
    bubbles.FrameUpdate(100, 200, 0, 0);

    struct Case
    {
        float v, rx, ry;
        bool isNew;
        float x, y, z;
        int alpha;
        float size;
    };
    const Case cases[] = {
        {0.5f, 0.3f, -0.2f, true, 0.3f * 540 + 100, -0.2f * 960 + 200, 590.5f, 204, 2.5f},
        {0.0f, -0.8f, 0.8f, true, -0.8f * 540 + 100, 0.8f * 960 + 200, 590.0f, 178, 0.5f},
        {1.0f, 0.8f, -0.8f, true, 0.8f * 540 + 100, -0.8f * 960 + 200, 591.0f, 230, 4.5f},
        // A recycled bubble drawn near the koi on both axes shows up at the koi.
        {0.25f, 0.3f, -0.2f, false, 100, 200, 590.25f, 191, 1.5f},
        {0.25f, 0.6f, -0.2f, false, 0.6f * 540 + 100, -0.2f * 960 + 200, 590.25f, 191, 1.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "v " << c.v << " rx " << c.rx << " new " << c.isNew);
        Script(c.v, c.rx, c.ry, 0.05f, -0.05f);
        bubbles.resetBubble(1, c.isNew);
        const engine::Particle& p = bubbles.Particles()[1];
        EXPECT_NEAR(p.position.x, c.x, 1e-3);
        EXPECT_NEAR(p.position.y, c.y, 1e-3);
        EXPECT_FLOAT_EQ(p.position.z, c.z);
        EXPECT_FLOAT_EQ(p.startColor.a * 255.0f, float(c.alpha));
        EXPECT_EQ(p.startColor.r, 1.0f);
        EXPECT_FLOAT_EQ(p.startSize, c.size);
        EXPECT_NEAR(bubbles.HorizontalFlow(1), 0.05f, 1e-6);
        EXPECT_NEAR(bubbles.VerticalFlow(1), -0.05f, 1e-6);
    }
}

// The first frame lays out the live particles; later frames move every bubble by its drift and against the
// koi's movement by up to half of it, and recycle the ones left behind.
TEST_F(Bubbles, ParallaxDriftAndRecycling)
{
    system->Emit(2);
    BubblesManagerClass bubbles;
    bubbles.Initialise();
    Script(0.0f, 0.1f, 0.1f, 0.05f, -0.02f);
    Script(1.0f, -0.1f, -0.1f, -0.05f, 0.02f);
    bubbles.FrameUpdate(0, 0, 0, 0);
    ASSERT_EQ(system->particleCount(), 4) << "the whole array is written back";
    EXPECT_NEAR(Live(0).position.x, 54, 1e-3);
    EXPECT_NEAR(Live(1).position.x, -54, 1e-3);

    // The koi moves 10 to the right: the bubble at depth 0 drifts only, the one at depth 1 slides 5 back.
    bubbles.FrameUpdate(10, 0, 10, 0);
    EXPECT_NEAR(Live(0).position.x, 54 - 0.05f, 1e-3);
    EXPECT_NEAR(Live(0).position.y, 96 + 0.02f, 1e-3);
    EXPECT_NEAR(Live(1).position.x, -54 - 5 + 0.05f, 1e-3);
    EXPECT_NEAR(Live(1).position.y, -96 - 0.02f, 1e-3);
    EXPECT_FLOAT_EQ(Live(1).position.z, 591.0f);

    // The koi swims far off: every bubble falls behind and reappears around it.
    for (int i = 0; i < 4; ++i)
        Script(0.5f, 0.7f, 0.0f, 0.0f, 0.0f);
    bubbles.FrameUpdate(2000, 0, 1990, 0);
    for (const engine::Particle& p : system->particles())
        EXPECT_NEAR(p.position.x, 2000 + 0.7f * 540, 1e-2);
}

// The engine's own simulation runs between pond frames; the bubbles stay where the pond put them.
TEST_F(Bubbles, EngineFramesKeepTheBubbles)
{
    system->Emit(4);
    BubblesManagerClass bubbles;
    bubbles.Initialise();
    for (int frame = 0; frame < 100; ++frame)
    {
        bubbles.FrameUpdate(0, 0, 0, 0);
        f.harness.Step();
    }
    EXPECT_EQ(system->particleCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(Live(i).position.x, bubbles.Particles()[std::size_t(i)].position.x, 1e-3);
}

TEST_F(Bubbles, ScreenResizedMeasuresAgainAndRenewsAll)
{
    f.manager.PondStart();
    ASSERT_NE(f.manager.Bubbles(), nullptr);
    f.pond.width = 1000;
    f.pond.height = 500;
    f.manager.ScreenResized();
    EXPECT_EQ(BubblesManagerClass::_maxDistanceFromFishX, 800.0f);
    EXPECT_EQ(BubblesManagerClass::_maxDistanceFromFishY, 400.0f);
    for (const engine::Particle& p : f.manager.Bubbles()->Particles())
    {
        EXPECT_LE(std::fabs(p.position.x), 800.0f + 1e-3f);
        EXPECT_LE(std::fabs(p.position.y), 400.0f + 1e-3f);
        EXPECT_GE(p.position.z, 590.0f);
    }
}

}  // namespace
