#pragma once
// Particle systems: particles emitted over time and in bursts from a circle around the object, moved
// by their velocity and gravity until their lifetime runs out. The particles live in a fixed array
// sized by the maximum, so a running system allocates nothing; the game reads and writes them.
// Random draws come from the engine's random source, so a seeded run is exact.
#include "engine/Math.h"
#include "engine/SceneObject.h"

#include <span>
#include <vector>

namespace engine
{

struct Particle
{
    Vector3 position;  // in the system's simulation space
    Vector3 velocity;  // units per second
    Color startColor = Color::white();
    float startSize = 1;
    float startLifetime = 1;
    float remainingLifetime = 1;  // seconds; the particle dies when it reaches 0
};

// A constant, or a value drawn evenly between two.
struct MinMax
{
    float min = 0, max = 0;
    constexpr MinMax() = default;
    constexpr MinMax(float constant) : min(constant), max(constant) {}
    constexpr MinMax(float inMin, float inMax) : min(inMin), max(inMax) {}
};

enum class SimulationSpace
{
    Local,  // particles move with the object; positions relative to it
    World   // particles stay where they were emitted; world positions
};

struct ParticleBurst
{
    float time = 0;  // seconds into each cycle of the system's duration
    int count = 0;
};

class ParticleSystem : public Behaviour
{
public:
    ParticleSystem();

    // Main settings.
    float duration = 5;  // one cycle, seconds
    bool looping = true;
    bool playOnAwake = true;  // plays when enabled
    MinMax startLifetime{5};
    MinMax startSpeed{5};
    MinMax startSize{1};
    float startSizeMultiplier = 1;
    Color startColorMin = Color::white();  // a colour between the two, drawn per particle
    Color startColorMax = Color::white();
    float gravityModifier = 0;  // times the world gravity of 9.81 units per second downwards
    SimulationSpace simulationSpace = SimulationSpace::Local;
    // Emission.
    float rateOverTime = 10;  // particles per second
    std::vector<ParticleBurst> bursts;
    // Emitter: a circle in the object's x-y plane; particles start inside it and fly outwards (in a
    // random direction when the radius is 0).
    float shapeRadius = 0;

    // The fixed capacity; changing it keeps the first particles that fit.
    int maxParticles() const { return static_cast<int>(_pool.size()); }
    void maxParticles(int value);

    void Play();
    // Stops emitting; the particles that live go on until they die, unless cleared.
    void Stop(bool clear = false);
    void Clear() { _count = 0; }
    bool isPlaying() const { return _playing; }
    bool isEmitting() const { return _playing; }
    // Emits up to n particles at once (as many as fit), playing or not.
    void Emit(int count);
    int particleCount() const { return _count; }
    // Seconds into the current cycle.
    float time() const { return _time; }

    // The live particles, to read and write in place.
    std::span<Particle> particles() { return {_pool.data(), static_cast<std::size_t>(_count)}; }
    // Copies up to out.size() live particles; returns how many.
    int GetParticles(std::span<Particle> out) const;
    // Replaces the live particles with the first `count` of the given ones (as many as fit).
    void SetParticles(std::span<const Particle> in, int count);

    // Advances the system by dt seconds (called by the engine after LateUpdate).
    void Simulate(float dt);

    void OnEnable() override;
    void OnDisable() override;

private:
    void EmitOne();

    std::vector<Particle> _pool;
    int _count = 0;
    bool _playing = false;
    float _time = 0;
    float _emitCarry = 0;
};

}  // namespace engine
