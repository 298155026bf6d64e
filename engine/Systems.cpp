#include "engine/Systems.h"

#include "engine/Animation.h"
#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/ParticleSystem.h"

namespace engine
{

void Systems::BeginFrame(Engine&)
{
    input.BeginFrame();
}

namespace
{
// One step of every part that is enabled on an active object, in enable order.
template <class T, class D>
void StepEnabled(PartList<T>& parts, void (T::*step)(D), D dt)
{
    parts.ForEach(
        [&](T* part)
        {
            if (part->isActiveAndEnabled())
                (part->*step)(dt);
        });
}
}  // namespace

void Systems::Animate(Engine& engine)
{
    const float dt = float(double(engine.clock().deltaTimeMicros()) / 1e6);
    StepEnabled(animators, &Animator::Advance, dt);
    StepEnabled(animations, &Animation::Advance, dt);
}

void Systems::Simulate(Engine& engine)
{
    StepEnabled(particles, &ParticleSystem::Simulate, float(double(engine.clock().deltaTimeMicros()) / 1e6));
    // Sound follows real time: it goes on while the game's time is scaled or stopped.
    const double realDt = listenerPaused ? 0.0 : double(engine.clock().unscaledDeltaTimeMicros()) / 1e6;
    StepEnabled(audioSources, &AudioSource::Advance, realDt);
    if (audioBackend)
        audioBackend->Mix(audioSources.items(), listenerVolume, listenerPaused);
}

}  // namespace engine
