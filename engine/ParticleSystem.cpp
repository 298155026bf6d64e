/*
 * Emits, moves and retires particles kept packed at the front of a fixed pool, where the first
 * _count slots are the live ones. OnEnable registers the system with the engine and may start it;
 * Simulate then ages the particles, emits by rate and by burst, and advances the cycle clock.
 * OnDisable unregisters it and drops its particles. A seeded run repeats only while the order of
 * random draws in EmitOne stays the same.
 */
#include "engine/ParticleSystem.h"

#include "engine/Engine.h"
#include "engine/Systems.h"

#include <algorithm>
#include <cmath>

namespace engine
{

namespace
{
constexpr float kGravity = 9.81f;
constexpr float kTwoPi = 6.28318530718f;
constexpr int kDefaultMaxParticles = 1000;

float Draw(RandomSource& random, MinMax m)
{
    // Equal bounds take no draw, so turning a constant into a range shifts the draws that follow.
    return m.min == m.max ? m.min : random.Range(m.min, m.max);
}

float Lerp(float a, float b, float t)
{
    return a + (b - a) * t;
}
}  // namespace

ParticleSystem::ParticleSystem() : _pool(kDefaultMaxParticles)
{
}

void ParticleSystem::maxParticles(int value)
{
    value = std::max(value, 0);
    _pool.resize(static_cast<std::size_t>(value));
    // Shrinking cuts off the last slots, so the live count must follow: 80 live particles in a new
    // capacity of 50 leave 50.
    _count = std::min(_count, value);
}

void ParticleSystem::Play()
{
    // Only a start from the stopped state rewinds the clock and drops the leftover fraction.
    if (!_playing)
    {
        _time = 0;
        _emitCarry = 0;
    }
    _playing = true;
}

void ParticleSystem::Stop(bool clear)
{
    _playing = false;
    if (clear)
        Clear();
}

void ParticleSystem::EmitOne()
{
    RandomSource& random = gameObject()->engine().random();
    // Needs a free slot, which Emit makes sure of before each call.
    Particle& p = _pool[static_cast<std::size_t>(_count++)];
    const float angle = random.Range(0.0f, kTwoPi);
    const Vector3 direction{std::cos(angle), std::sin(angle), 0};
    // The square root spreads particles evenly over the disc. Without it, half would land within
    // half the radius, which is only a quarter of the area.
    const float distance = shapeRadius > 0 ? shapeRadius * std::sqrt(random.value()) : 0;
    Vector3 position = direction * distance;
    Vector3 velocity = direction * Draw(random, startSpeed);
    if (simulationSpace == SimulationSpace::World)
    {
        position = transform()->TransformPoint(position);
        velocity = transform()->TransformDirection(velocity);
    }
    p.position = position;
    p.velocity = velocity;
    p.startLifetime = std::max(Draw(random, startLifetime), 0.0f);
    p.remainingLifetime = p.startLifetime;
    p.startSize = Draw(random, startSize) * startSizeMultiplier;
    if (startColorMin == startColorMax)
        p.startColor = startColorMin;
    else
    {
        const float t = random.value();
        p.startColor = {Lerp(startColorMin.r, startColorMax.r, t), Lerp(startColorMin.g, startColorMax.g, t),
                        Lerp(startColorMin.b, startColorMax.b, t), Lerp(startColorMin.a, startColorMax.a, t)};
    }
}

void ParticleSystem::Emit(int count)
{
    const int room = maxParticles() - _count;
    for (int i = 0, n = std::min(count, room); i < n; ++i)
        EmitOne();
}

int ParticleSystem::GetParticles(std::span<Particle> out) const
{
    const int n = std::min(_count, static_cast<int>(out.size()));
    std::copy_n(_pool.begin(), n, out.begin());
    return n;
}

void ParticleSystem::SetParticles(std::span<const Particle> in, int count)
{
    const int n = std::clamp(count, 0, std::min(maxParticles(), static_cast<int>(in.size())));
    std::copy_n(in.begin(), n, _pool.begin());
    _count = n;
}

void ParticleSystem::Simulate(float dt)
{
    if (dt <= 0)
        return;
    // Existing particles age and move; the dead are replaced by the last live one.
    const Vector3 gravity{0, -kGravity * gravityModifier * dt, 0};
    // The index moves on only past a survivor, because the particle swapped into a dead slot has
    // not been aged yet.
    for (int i = 0; i < _count;)
    {
        Particle& p = _pool[static_cast<std::size_t>(i)];
        p.remainingLifetime -= dt;
        if (p.remainingLifetime <= 0)
        {
            p = _pool[static_cast<std::size_t>(--_count)];
            continue;
        }
        p.velocity += gravity;
        p.position += p.velocity * dt;
        ++i;
    }
    if (!_playing)
        return;

    // New particles: the rate, then the bursts whose time this frame passes, cycle by cycle.
    _emitCarry += rateOverTime * dt;
    // The fraction is carried over: 10 a second at a dt of 0.25 gives 2.5, so 2 are emitted and
    // 0.5 waits for the next frame.
    if (_emitCarry >= 1)
    {
        const float whole = std::floor(_emitCarry);
        _emitCarry -= whole;
        Emit(static_cast<int>(std::min(whole, float(maxParticles()))));
    }
    float from = _time;
    float to = _time + dt;
    // Each pass covers one cycle's part of the frame. With duration 5, from 4.9 and dt 0.2, the
    // first pass fires bursts in [4.9, 5) and the second those in [0, 0.1).
    for (;;)
    {
        const float end = std::min(to, duration);
        for (const ParticleBurst& b : bursts)
            if (b.time >= from && b.time < end)
                Emit(b.count);
        // Subtracting a duration of 0 would never end the loop, so the clock then simply runs on.
        if (to < duration || duration <= 0)
        {
            _time = to;
            break;
        }
        if (!looping)
        {
            _time = duration;
            _playing = false;
            break;
        }
        to -= duration;
        from = 0;
    }
}

void ParticleSystem::OnEnable()
{
    gameObject()->engine().systems().particles.Add(this);
    if (playOnAwake)
        Play();
}

void ParticleSystem::OnDisable()
{
    gameObject()->engine().systems().particles.Remove(this);
    Stop(true);
}

}  // namespace engine
