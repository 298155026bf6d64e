#include "engine/Systems.h"

#include "engine/Engine.h"

namespace engine
{

void Systems::BeginFrame(Engine&)
{
    input.BeginFrame();
}

void Systems::Animate(Engine&)
{
}

void Systems::Simulate(Engine&)
{
}

}  // namespace engine
