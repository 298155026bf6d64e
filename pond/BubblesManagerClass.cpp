#include "pond/BubblesManagerClass.h"

#include "engine/Random.h"
#include "pond/PondFloorContext.h"

#include <algorithm>
#include <cmath>

namespace
{
float ViewWidth(const PondFloorContext* inPond)
{
    return inPond ? inPond->Width() : 0.0f;
}

float ViewHeight(const PondFloorContext* inPond)
{
    return inPond ? inPond->Height() : 0.0f;
}
}  // namespace

void BubblesManagerClass::Initialise()
{
    _pond = PondFloorContext::Obj;
    _bubbleParticleSystem = BubbleSystem;
    _maxDistanceFromFishX = NO_SPAWN_ZONE_THRESHOLD * ViewWidth(_pond);
    _maxDistanceFromFishY = NO_SPAWN_ZONE_THRESHOLD * ViewHeight(_pond);
    const int count = _bubbleParticleSystem ? std::max(0, _bubbleParticleSystem->maxParticles()) : 0;
    _particleArray.assign(static_cast<std::size_t>(count), BubbleParticle{});
    _horizontalFlow.assign(static_cast<std::size_t>(count), 0.0f);
    _verticalFlow.assign(static_cast<std::size_t>(count), 0.0f);
}

void BubblesManagerClass::UpdateMaxDistanceFromGenerator()
{
    _maxDistanceFromFishX = NO_SPAWN_ZONE_THRESHOLD * ViewWidth(_pond);
    _maxDistanceFromFishY = NO_SPAWN_ZONE_THRESHOLD * ViewHeight(_pond);
    for (int i = 0; i < MaxCount(); ++i)
        resetBubble(i, true);
}

void BubblesManagerClass::resetBubble(int inBubbleIndex, bool inIsNewBubble)
{
    if (inBubbleIndex < 0 || inBubbleIndex >= MaxCount())
        return;
    const float v = engine::Random::Range(0.0f, 1.0f);
    float rx = engine::Random::Range(-NO_SPAWN_ZONE_THRESHOLD, NO_SPAWN_ZONE_THRESHOLD);
    float ry = engine::Random::Range(-NO_SPAWN_ZONE_THRESHOLD, NO_SPAWN_ZONE_THRESHOLD);
    // A recycled bubble that would land near the koi shows up at the koi itself.
    if (!inIsNewBubble && rx > -0.5f && rx < 0.5f && ry > -0.5f && ry < 0.5f)
        rx = ry = 0.0f;

    BubbleParticle& bubble = _particleArray[static_cast<std::size_t>(inBubbleIndex)];
    bubble.position = {rx * ViewWidth(_pond) + _fishPositionX, ry * ViewHeight(_pond) + _fishPositionY, BASE_DEPTH + v};
    const float clamped = std::clamp(v, 0.0f, 1.0f);
    const float alpha = (ALPHA_MIN + clamped * (ALPHA_MAX - ALPHA_MIN)) * 255.0f;
    bubble.startColor = {255, 255, 255, static_cast<uint8_t>(std::nearbyint(std::clamp(alpha, 0.0f, 255.0f)))};
    bubble.startSize = (SCALE_MIN + clamped * (SCALE_MAX - SCALE_MIN)) * BUBBLE_MAX_SIZE;
    _horizontalFlow[static_cast<std::size_t>(inBubbleIndex)] = engine::Random::Range(-0.1f, 0.1f);
    _verticalFlow[static_cast<std::size_t>(inBubbleIndex)] = engine::Random::Range(-0.1f, 0.1f);
}

void BubblesManagerClass::FrameUpdate(float inFishPositionX, float inFishPositionY, float inFishDistanceOffsetX,
                                      float inFishDistanceOffsetY)
{
    _fishPositionX = inFishPositionX;
    _fishPositionY = inFishPositionY;
    if (!_bubbleParticleSystem || _particleArray.empty())
        return;

    if (!_initialisedBubblePositionsOnFirstFrame)
    {
        const int live = std::clamp(_bubbleParticleSystem->GetParticles(_particleArray), 0, MaxCount());
        for (int i = 0; i < live; ++i)
            resetBubble(i, true);
        _initialisedBubblePositionsOnFirstFrame = true;
    }
    else
    {
        for (int i = 0; i < MaxCount(); ++i)
        {
            BubbleParticle& bubble = _particleArray[static_cast<std::size_t>(i)];
            const engine::Vector3 p = bubble.position;
            const float depth = p.z - BASE_DEPTH;
            const float nx = p.x - (inFishDistanceOffsetX * PARALLAX_RATIO * depth + _horizontalFlow[std::size_t(i)]);
            const float ny = p.y - (inFishDistanceOffsetY * PARALLAX_RATIO * depth + _verticalFlow[std::size_t(i)]);
            if (std::fabs(nx - inFishPositionX) > _maxDistanceFromFishX ||
                std::fabs(ny - inFishPositionY) > _maxDistanceFromFishY)
                resetBubble(i, false);
            else
                bubble.position = {nx, ny, p.z};
        }
    }
    _bubbleParticleSystem->SetParticles(_particleArray, MaxCount());
}
