#include "engine/Systems.h"

#include "engine/Animation.h"
#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/ParticleSystem.h"

namespace engine
{

void Systems::BeginFrame(Engine&)
{
    input.BeginFrame();
}

void Systems::Animate(Engine& engine)
{
    const float dt = float(double(engine.clock().deltaTimeMicros()) / 1e6);
    animators.ForEach(
        [dt](Animator* a)
        {
            if (a->isActiveAndEnabled())
                a->Advance(dt);
        });
    animations.ForEach(
        [dt](Animation* a)
        {
            if (a->isActiveAndEnabled())
                a->Advance(dt);
        });
}

void Systems::Simulate(Engine& engine)
{
    const float dt = float(double(engine.clock().deltaTimeMicros()) / 1e6);
    particles.ForEach(
        [dt](ParticleSystem* p)
        {
            if (p->isActiveAndEnabled())
                p->Simulate(dt);
        });
}

}  // namespace engine
