#pragma once
// The pond's bubbles: the particles of the particle system on the pond's bubble layer, placed and moved by
// hand around the koi, the deeper ones sliding back with the koi's movement (parallax), each with a small
// drift of its own.

#include "engine/Object.h"
#include "engine/ParticleSystem.h"

#include <cstdint>
#include <vector>

class PondFloorContext;

class BubblesManagerClass
{
public:
    static constexpr float BUBBLE_MAX_SIZE = 5.0f;
    static constexpr float SCALE_MIN = 0.1f;
    static constexpr float SCALE_MAX = 0.9f;
    static constexpr float ALPHA_MIN = 0.7f;
    static constexpr float ALPHA_MAX = 0.9f;
    static constexpr float PARALLAX_RATIO = 0.5f;
    static constexpr float NO_SPAWN_ZONE_THRESHOLD = 0.8f;
    static constexpr float BASE_DEPTH = 590.0f;

    static inline float _maxDistanceFromFishX = 0.0f;
    static inline float _maxDistanceFromFishY = 0.0f;

    void Initialise();
    void FrameUpdate(float inFishPositionX, float inFishPositionY, float inFishDistanceOffsetX,
                     float inFishDistanceOffsetY);
    void UpdateMaxDistanceFromGenerator();
    void resetBubble(int inBubbleIndex, bool inIsNewBubble);

    const std::vector<engine::Particle>& Particles() const { return _particleArray; }
    float HorizontalFlow(int inIndex) const { return _horizontalFlow[static_cast<std::size_t>(inIndex)]; }
    float VerticalFlow(int inIndex) const { return _verticalFlow[static_cast<std::size_t>(inIndex)]; }
    engine::ParticleSystem* System() const { return _bubbleParticleSystem.get(); }

private:
    int MaxCount() const { return static_cast<int>(_particleArray.size()); }

    PondFloorContext* _pond = nullptr;
    engine::Ref<engine::ParticleSystem> _bubbleParticleSystem;
    std::vector<engine::Particle> _particleArray;
    std::vector<float> _horizontalFlow;
    std::vector<float> _verticalFlow;
    float _fishPositionX = 0.0f;
    float _fishPositionY = 0.0f;
    bool _initialisedBubblePositionsOnFirstFrame = false;
};
