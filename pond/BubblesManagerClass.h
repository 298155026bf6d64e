#pragma once
// The pond's bubbles: the particles of one particle system, placed and moved by hand around the koi,
// the deeper ones sliding back with the koi's movement (parallax), each with a small drift of its own.

#include "engine/Math.h"

#include <array>
#include <cstdint>
#include <vector>

class PondFloorContext;

// One particle as the bubbles read and write it.
struct BubbleParticle
{
    engine::Vector3 position;
    std::array<uint8_t, 4> startColor{255, 255, 255, 255};
    float startSize = 1.0f;
};

// The particle system on the pond's bubble layer, as far as the bubbles use it.
class BubbleParticleSystem
{
public:
    virtual ~BubbleParticleSystem() = default;
    virtual int maxParticles() const = 0;
    // Copies the live particles into outParticles (at most its size); returns how many.
    virtual int GetParticles(std::vector<BubbleParticle>& outParticles) = 0;
    // The first inCount particles become the live ones.
    virtual void SetParticles(const std::vector<BubbleParticle>& inParticles, int inCount) = 0;
};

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
    // The system the next Initialise takes; the pond's bubble layer provides it.
    static inline BubbleParticleSystem* BubbleSystem = nullptr;

    void Initialise();
    void FrameUpdate(float inFishPositionX, float inFishPositionY, float inFishDistanceOffsetX,
                     float inFishDistanceOffsetY);
    void UpdateMaxDistanceFromGenerator();
    void resetBubble(int inBubbleIndex, bool inIsNewBubble);

    const std::vector<BubbleParticle>& Particles() const { return _particleArray; }
    float HorizontalFlow(int inIndex) const { return _horizontalFlow[static_cast<std::size_t>(inIndex)]; }
    float VerticalFlow(int inIndex) const { return _verticalFlow[static_cast<std::size_t>(inIndex)]; }

private:
    int MaxCount() const { return static_cast<int>(_particleArray.size()); }

    PondFloorContext* _pond = nullptr;
    BubbleParticleSystem* _bubbleParticleSystem = nullptr;
    std::vector<BubbleParticle> _particleArray;
    std::vector<float> _horizontalFlow;
    std::vector<float> _verticalFlow;
    float _fishPositionX = 0.0f;
    float _fishPositionY = 0.0f;
    bool _initialisedBubblePositionsOnFirstFrame = false;
};
