#pragma once
// The egg view in the pond: an egg hatching or incubating, and the koi that hatches from it.

#include <cstdint>
#include <memory>

class GeneticsClass;

class EggClass
{
public:
    enum class EggMode : int32_t
    {
        UI = 0,
        GAME_INTRO_SEQUENCE = 1,
        HATCH_TO_FISH = 2,
        INCUBATING = 3,
    };

    explicit EggClass(EggMode inMode) : _mode(inMode) {}

    EggMode Mode() const { return _mode; }
    // The hatchling the server decided; shown when the hatch finishes.
    void Hatch(std::shared_ptr<GeneticsClass> inGenetics) { _pendingHatchlingsGenetics = std::move(inGenetics); }
    const std::shared_ptr<GeneticsClass>& PendingHatchlingsGenetics() const { return _pendingHatchlingsGenetics; }
    int32_t EggCollectionEventType() const { return _eggCollectionEventType; }
    void EggCollectionEventType(int32_t inType) { _eggCollectionEventType = inType; }

private:
    EggMode _mode;
    std::shared_ptr<GeneticsClass> _pendingHatchlingsGenetics;
    int32_t _eggCollectionEventType = 0;
};
