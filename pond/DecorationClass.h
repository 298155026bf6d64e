#pragma once
// The pieces of the pond floor: flowers, rocks and the three-layer plants (hiding and stinging). Each is
// made once from its template, kept in its kind's pool and reset for every place it shows.

#include "engine/Drawing.h"
#include "engine/Object.h"
#include "foundation/EasyBehaviour.h"
#include "pond/PondFloorContext.h"

#include <array>
#include <memory>

class DecoratorPlacementClass;

class DecorationClass : public EasyBehaviour
{
public:
    using EasyBehaviour::alpha;

    // Once, when the pool makes the decoration.
    virtual void Initialise();
    // Each time the decoration fills a place: its position, depth 0, opaque, its rotation.
    virtual void RunTimeReset(const DecoratorPlacementClass& inPlacement);
    virtual float width() const;
    virtual float height() const;
    float MaxWidthHeight() const { return _maxWidthHeight; }

protected:
    // Puts the decoration under one of the pond's layers (kept where it is without a pond).
    void MoveUnderHolder(PondFloorContext::eHolder inHolder);

    engine::Ref<engine::SpriteRenderer> _renderer;
    float _maxWidthHeight = 0.0f;
};

class DecorationFlowerClass : public DecorationClass
{
public:
    void Initialise() override;
    float alpha() override;
    void alpha(float value) override;
};

class DecorationRockClass : public DecorationClass
{
public:
    // "Set3_BD_Rock1" to "Set3_BD_Rock5" of "qxpond", shared by every rock.
    static inline std::array<std::shared_ptr<engine::Sprite>, 5> Images{};

    void Initialise() override;
    void RunTimeReset(const DecoratorPlacementClass& inPlacement) override;
    float alpha() override;
    void alpha(float value) override;
};

class DecorationThreeLayerPlantClass : public DecorationClass
{
public:
    // Set on the template object.
    engine::SceneObject* middle = nullptr;
    engine::SceneObject* top = nullptr;

    void Initialise() override;
    void RunTimeReset(const DecoratorPlacementClass& inPlacement) override;
    // The upper layers' sway, once a frame while the plant is shown.
    void FrameUpdate(float inElapsedSeconds, int32_t inCurrentTick);
    float GetTweenLocation() const;
    float GetTweenDuration() const;
    float alpha() override;
    void alpha(float value) override;

    float SwayVarience() const { return _swayVarience; }
    EasyBehaviour* Middle() const { return _middle; }
    EasyBehaviour* Top() const { return _top; }

private:
    EasyBehaviour* _middle = nullptr;
    EasyBehaviour* _top = nullptr;
    float _topTargetX = 0, _topTargetY = 0, _midTargetX = 0, _midTargetY = 0;
    float _topSourceX = 0, _topSourceY = 0, _midSourceX = 0, _midSourceY = 0;
    float _topElapsed = 0, _midElapsed = 0;
    float _topDuration = 0, _midDuration = 0;
    float _swayVarience = 15.0f;
};

class DecorationHidingPlantClass : public DecorationThreeLayerPlantClass
{
};

class DecorationStingingPlantClass : public DecorationThreeLayerPlantClass
{
};
