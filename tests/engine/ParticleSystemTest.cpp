/*
 * Steps particle systems by fixed quarter seconds and compares the live particles with values
 * worked out by hand. Fountain builds the common set-up, which tests then narrow, for instance by
 * setting the rate or the speed to zero so that one effect can be seen alone. Randomness comes
 * from the seed given to the Harness, so equal seeds must give equal particles. The views returned
 * by particles() belong to the system, and RunSeeded copies them before its engine goes.
 */
#include "engine/Harness.h"
#include "engine/ParticleSystem.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using namespace engine;

namespace
{
// A quarter is exact in binary, so summed steps carry no rounding error, and at a rate of 4 a
// second each step emits 4 * 0.25 = 1 particle.
constexpr double kQuarter = 0.25;

// One particle a quarter second, each living 2.1 s, flying outwards at a random speed in 1..3.
ParticleSystem* Fountain(Vector3 at = {})
{
    SceneObject* o = SceneObject::Create("fountain");
    o->transform()->localPosition(at);
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->maxParticles(50);
    ps->rateOverTime = 4;
    ps->startLifetime = 2.1f;
    ps->startSpeed = {1, 3};
    ps->startSize = {0.5f, 1.5f};
    ps->startColorMin = Color(1, 0, 0, 1);
    ps->startColorMax = Color(0, 0, 1, 1);
    ps->shapeRadius = 2;
    return ps;
}

std::vector<Particle> RunSeeded(std::uint64_t seed, int frames)
{
    Harness h(seed);
    ParticleSystem* ps = Fountain();
    h.Steps(frames, kQuarter);
    auto live = ps->particles();
    // Copied into a vector because the Harness, and the system with it, is destroyed on return.
    return {live.begin(), live.end()};
}

bool Same(const Particle& a, const Particle& b)
{
    // Compares exactly, without tolerance: the same seed has to repeat every bit of the
    // arithmetic.
    return a.position == b.position && a.velocity == b.velocity && a.startColor == b.startColor &&
           a.startSize == b.startSize && a.remainingLifetime == b.remainingLifetime;
}
}  // namespace

TEST(ParticleSystem, SeededRunIsReproducedExactly)
{
    // At frame 20 the particle of frame 12 is 8 steps or 2 s old and still alive; that of frame 11
    // would be 2.25 s old, past its 2.1 s.
    const auto first = RunSeeded(7, 20);
    const auto second = RunSeeded(7, 20);
    // Emitted on frames 12 to 20; older ones have lived their 2.1 s.
    ASSERT_EQ(first.size(), 9u);
    ASSERT_EQ(second.size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i)
        EXPECT_TRUE(Same(first[i], second[i])) << i;
    const auto other = RunSeeded(8, 20);
    EXPECT_FALSE(Same(first[0], other[0]));

    for (const Particle& p : first)
    {
        // Each flies straight out from where it started inside the radius, at its speed.
        const float age = p.startLifetime - p.remainingLifetime;
        const float speed = p.velocity.magnitude();
        EXPECT_GE(speed, 1.0f);
        EXPECT_LE(speed, 3.0f);
        // Runs the straight flight backwards to the point of emission. The small margin in the
        // check below covers float rounding.
        const Vector3 start = p.position - p.velocity * age;
        EXPECT_LE(start.magnitude(), 2.0f + 1e-4f);
        EXPECT_GE(p.startSize, 0.5f);
        EXPECT_LE(p.startSize, 1.5f);
        // One random factor t blends red into blue, giving r = 1 - t and b = t; channels drawn
        // separately would not add up to 1.
        EXPECT_FLOAT_EQ(p.startColor.r + p.startColor.b, 1.0f);
    }
}

TEST(ParticleSystem, ParticleArrayEditedAndReadBack)
{
    Harness h;
    ParticleSystem* ps = Fountain();
    // Stops the steady emission, so the three emitted by hand are the whole population.
    ps->rateOverTime = 0;
    ps->Emit(3);
    std::array<Particle, 8> buffer{};
    ASSERT_EQ(ps->GetParticles(buffer), 3);
    buffer[0].position = {10, 20, 590};
    buffer[0].velocity = {4, 0, 0};
    buffer[0].startColor = Color(0, 1, 0, 0.5f);
    buffer[0].startSize = 7;
    buffer[1].remainingLifetime = 0.1f;  // dies in the next step
    buffer[2].position = {-1, -1, 0};
    ps->SetParticles(buffer, 3);
    h.Step(kQuarter);

    std::array<Particle, 8> back{};
    ASSERT_EQ(ps->GetParticles(back), 2);
    // x moves by 4 * 0.25 = 1, from 10 to 11: the edited velocity is used in the step.
    EXPECT_EQ(back[0].position, Vector3(11, 20, 590));
    EXPECT_EQ(back[0].startColor, Color(0, 1, 0, 0.5f));
    EXPECT_EQ(back[0].startSize, 7);
    EXPECT_EQ(back[1].position, buffer[2].position + buffer[2].velocity * 0.25f);  // took the dead one's place

    // In-place edits through the live view count too; more than fit is cut at the maximum.
    ps->particles()[0].position = {0, 0, 0};
    EXPECT_EQ(ps->particles()[0].position, Vector3(0, 0, 0));
    // Eighty are offered, but Fountain set the maximum to 50.
    std::vector<Particle> many(80);
    ps->SetParticles(many, 80);
    EXPECT_EQ(ps->particleCount(), 50);
}

TEST(ParticleSystem, BurstsMaximumStopAndGravity)
{
    Harness h;
    ParticleSystem* ps = Fountain();
    ps->rateOverTime = 0;
    ps->maxParticles(20);
    ps->bursts = {{0, 30}};
    ps->duration = 1;
    ps->startSpeed = 0;
    ps->gravityModifier = 2;
    h.Step(kQuarter);
    EXPECT_EQ(ps->particleCount(), 20);  // the burst is cut at the maximum
    ps->Emit(5);
    EXPECT_EQ(ps->particleCount(), 20);
    h.Step(kQuarter);
    // Gravity has acted for one step although two have run: the burst's particles are not moved in
    // the step that emits them.
    EXPECT_FLOAT_EQ(ps->particles()[0].velocity.y, -9.81f * 2 * 0.25f);

    ps->Clear();
    // Clear leaves the clock alone. It stands at 0.5 s, so three steps bring it to 1.25 s, past
    // the 1 s duration.
    h.Steps(3, kQuarter);  // the next cycle starts at 1 s: its burst again
    EXPECT_EQ(ps->particleCount(), 20);

    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    h.Steps(8, kQuarter);
    EXPECT_EQ(ps->particleCount(), 20);  // 2 s: still living out their 2.1 s
    // The ninth step makes 2.25 s, more than the lifetime. A plain Stop ends emission only, while
    // Stop(true) below removes the live particles at once.
    h.Step(kQuarter);
    EXPECT_EQ(ps->particleCount(), 0);
    ps->Play();
    h.Step(kQuarter);
    ps->Stop(true);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST(ParticleSystem, WorldSpaceParticlesStayWhereTheyWereEmitted)
{
    for (SimulationSpace space : {SimulationSpace::Local, SimulationSpace::World})
    {
        Harness h;
        ParticleSystem* ps = Fountain({100, 0, 0});
        ps->simulationSpace = space;
        // With neither speed nor radius a particle stays exactly at its point of emission, so only
        // the choice of space can change its position.
        ps->startSpeed = 0;
        ps->shapeRadius = 0;
        h.Step(kQuarter);
        ps->transform()->localPosition(Vector3(300, 0, 0));
        h.Step(kQuarter);
        // Moving the emitter to 300 leaves the first particle at 100 in world space. In local
        // space positions are relative to the emitter, so it reads zero.
        const Vector3 expected = space == SimulationSpace::World ? Vector3(100, 0, 0) : Vector3(0, 0, 0);
        EXPECT_EQ(ps->particles()[0].position, expected) << int(space);
    }
}
