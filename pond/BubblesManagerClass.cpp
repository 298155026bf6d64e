/*
 * Keeps a field of drifting bubbles around the koi by moving the particles of one particle system
 * by hand. Initialise finds the system and sizes three arrays, in which one index stands for the
 * same bubble. The first FrameUpdate with a system scatters the live particles; later ones shift
 * the bubbles in _particleArray, send those that strayed too far through resetBubble, and hand the
 * array back to the system. The koi's last position is kept in members because resetBubble places
 * bubbles relative to it.
 */
#include "pond/BubblesManagerClass.h"

#include "engine/Drawing.h"
#include "engine/Random.h"
#include "pond/PondFloorContext.h"
#include "state/content/AssetBundleManager.h"

#include <algorithm>
#include <cmath>

namespace
{
float ViewWidth(const PondFloorContext* inPond)
{
    // With no pond the size is 0, which also brings the spawn spread and the distance limits to 0.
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
    _bubbleParticleSystem = nullptr;
    if (engine::Transform* holder = _pond ? _pond->GetHolder(PondFloorContext::eHolder::Bubble) : nullptr)
    {
        // The layer's own system, or the one of the bubble object placed under it.
        engine::ParticleSystem* system = holder->gameObject()->GetComponentInChildren<engine::ParticleSystem>(true);
        _bubbleParticleSystem = system;
        if (auto* renderer = system ? system->gameObject()->GetComponent<engine::Renderer>() : nullptr)
        {
            if (engine::Material* material = renderer->material())
                material->mainTexture(AssetBundles::AssetBundleManager::LoadAssetVariant<engine::Texture>(
                    "qxassets", "BubbleParticle", true));
        }
    }
    _maxDistanceFromFishX = NO_SPAWN_ZONE_THRESHOLD * ViewWidth(_pond);
    _maxDistanceFromFishY = NO_SPAWN_ZONE_THRESHOLD * ViewHeight(_pond);
    // Without a system the arrays stay empty, and FrameUpdate returns early.
    const int count = _bubbleParticleSystem ? std::max(0, _bubbleParticleSystem->maxParticles()) : 0;
    _particleArray.assign(static_cast<std::size_t>(count), engine::Particle{});
    _horizontalFlow.assign(static_cast<std::size_t>(count), 0.0f);
    _verticalFlow.assign(static_cast<std::size_t>(count), 0.0f);
}

void BubblesManagerClass::UpdateMaxDistanceFromGenerator()
{
    _maxDistanceFromFishX = NO_SPAWN_ZONE_THRESHOLD * ViewWidth(_pond);
    _maxDistanceFromFishY = NO_SPAWN_ZONE_THRESHOLD * ViewHeight(_pond);
    // Scatters the bubbles anew for the new limits. Passing true keeps those that land close to
    // the koi from being gathered at its position.
    for (int i = 0; i < MaxCount(); ++i)
        resetBubble(i, true);
}

void BubblesManagerClass::resetBubble(int inBubbleIndex, bool inIsNewBubble)
{
    if (inBubbleIndex < 0 || inBubbleIndex >= MaxCount())
        return;
    // This one draw sets depth, opacity and size, so the three vary together.
    const float v = engine::Random::Range(0.0f, 1.0f);
    float rx = engine::Random::Range(-NO_SPAWN_ZONE_THRESHOLD, NO_SPAWN_ZONE_THRESHOLD);
    float ry = engine::Random::Range(-NO_SPAWN_ZONE_THRESHOLD, NO_SPAWN_ZONE_THRESHOLD);
    // A recycled bubble that would land near the koi shows up at the koi itself.
    if (!inIsNewBubble && rx > -0.5f && rx < 0.5f && ry > -0.5f && ry < 0.5f)
        rx = ry = 0.0f;

    engine::Particle& bubble = _particleArray[static_cast<std::size_t>(inBubbleIndex)];
    // The spread uses the same threshold times view size as the distance limits, so a fresh bubble
    // starts within them. FrameUpdate gets v back by taking BASE_DEPTH off z.
    bubble.position = {rx * ViewWidth(_pond) + _fishPositionX, ry * ViewHeight(_pond) + _fishPositionY, BASE_DEPTH + v};
    const float clamped = std::clamp(v, 0.0f, 1.0f);
    // An opacity byte, as the particle colours are stored.
    const float alpha = std::nearbyint((ALPHA_MIN + clamped * (ALPHA_MAX - ALPHA_MIN)) * 255.0f);
    bubble.startColor = engine::Color(1.0f, 1.0f, 1.0f, std::clamp(alpha, 0.0f, 255.0f) / 255.0f);
    bubble.startSize = (SCALE_MIN + clamped * (SCALE_MAX - SCALE_MIN)) * BUBBLE_MAX_SIZE;
    _horizontalFlow[static_cast<std::size_t>(inBubbleIndex)] = engine::Random::Range(-0.1f, 0.1f);
    _verticalFlow[static_cast<std::size_t>(inBubbleIndex)] = engine::Random::Range(-0.1f, 0.1f);
}

void BubblesManagerClass::FrameUpdate(float inFishPositionX, float inFishPositionY, float inFishDistanceOffsetX,
                                      float inFishDistanceOffsetY)
{
    // Stored before anything else, because resetBubble reads these members, also when
    // UpdateMaxDistanceFromGenerator calls it between frames.
    _fishPositionX = inFishPositionX;
    _fishPositionY = inFishPositionY;
    engine::ParticleSystem* system = _bubbleParticleSystem.get();
    if (!system || _particleArray.empty())
        return;

    if (!_initialisedBubblePositionsOnFirstFrame)
    {
        // The system's particles are read only this once; from then on _particleArray holds the
        // positions that count. The clamp keeps the loop inside the array.
        const int live = std::clamp(system->GetParticles(_particleArray), 0, MaxCount());
        for (int i = 0; i < live; ++i)
            resetBubble(i, true);
        _initialisedBubblePositionsOnFirstFrame = true;
    }
    else
    {
        for (int i = 0; i < MaxCount(); ++i)
        {
            engine::Particle& bubble = _particleArray[static_cast<std::size_t>(i)];
            const engine::Vector3 p = bubble.position;
            const float depth = p.z - BASE_DEPTH;
            // The shift grows with depth: at an offset of 2 and a depth of 0.5 it is
            // PARALLAX_RATIO itself, plus the bubble's own flow of at most 0.1 either way.
            const float nx = p.x - (inFishDistanceOffsetX * PARALLAX_RATIO * depth + _horizontalFlow[std::size_t(i)]);
            const float ny = p.y - (inFishDistanceOffsetY * PARALLAX_RATIO * depth + _verticalFlow[std::size_t(i)]);
            // Too far on one axis is enough, measured from where the bubble would move to, not
            // from where it is.
            if (std::fabs(nx - inFishPositionX) > _maxDistanceFromFishX ||
                std::fabs(ny - inFishPositionY) > _maxDistanceFromFishY)
                resetBubble(i, false);
            else
                bubble.position = {nx, ny, p.z};
        }
    }
    system->SetParticles(_particleArray, MaxCount());
}
