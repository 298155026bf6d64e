/*
 * Sets up, resets and fades the pond floor's decorations. In the flower, rock and plant classes
 * Initialise first moves the object under its layer's holder and then lets the base class look up
 * the renderer, which sizes and opacity depend on; without one they read as 0. RunTimeReset
 * prepares a pooled object for its next place. Plants also carry two upper layers, whose sway
 * FrameUpdate advances from the state that RunTimeReset clears.
 */
#include "pond/DecorationClass.h"

#include "engine/Random.h"
#include "foundation/Common.h"
#include "pond/DecoratorManagerClass.h"
#include "state/content/AssetBundleManager.h"

#include <algorithm>
#include <string>

using lib::utils::Common;

namespace
{
float GetRendererAlpha(const engine::SpriteRenderer* inRenderer)
{
    return inRenderer ? inRenderer->color.a : 0.0f;
}

void SetRendererAlpha(engine::SpriteRenderer* inRenderer, float inValue)
{
    if (inRenderer)
        inRenderer->color.a = inValue;
}

float ClampAlpha(float inValue)
{
    // Lets a caller add fade steps without checking the end: 0.98 + 0.05 is stored as 1.
    return std::clamp(inValue, 0.0f, 1.0f);
}
}  // namespace

// ---- DecorationClass

void DecorationClass::Initialise()
{
    _renderer = gameObject()->GetComponent<engine::SpriteRenderer>();
    if (_renderer)
    {
        const engine::Bounds bounds = _renderer->bounds();
        // Measured once, while width() and height() read the current bounds on each call.
        _maxWidthHeight = std::max(bounds.size.x, bounds.size.y);
    }
}

void DecorationClass::RunTimeReset(const DecoratorPlacementClass& inPlacement)
{
    x(inPlacement.x);
    y(inPlacement.y);
    z(0.0f);
    // This is a virtual call, so a plant makes its upper layers opaque here too.
    alpha(1.0f);
    rotationDegrees(inPlacement.rotationDegrees);
}

float DecorationClass::width() const
{
    return _renderer ? _renderer->bounds().size.x : 0.0f;
}

float DecorationClass::height() const
{
    return _renderer ? _renderer->bounds().size.y : 0.0f;
}

void DecorationClass::MoveUnderHolder(PondFloorContext::eHolder inHolder)
{
    if (!PondFloorContext::Obj)
        return;
    if (engine::Transform* holder = PondFloorContext::Obj->GetHolder(inHolder))
        transform()->SetParent(holder, false);
}

// ---- DecorationFlowerClass

void DecorationFlowerClass::Initialise()
{
    MoveUnderHolder(PondFloorContext::eHolder::Flower);
    DecorationClass::Initialise();
}

float DecorationFlowerClass::alpha()
{
    return GetRendererAlpha(_renderer.get());
}

void DecorationFlowerClass::alpha(float value)
{
    SetRendererAlpha(_renderer.get(), ClampAlpha(value));
}

// ---- DecorationRockClass

void DecorationRockClass::Initialise()
{
    // Tried again while the archive has not given every picture yet.
    for (std::size_t i = 0; i < Images.size(); ++i)
    {
        if (!Images[i])
            Images[i] =
                AssetBundles::AssetBundleManager::LoadSprite("qxpond", "Set3_BD_Rock" + std::to_string(i + 1), true);
    }
    MoveUnderHolder(PondFloorContext::eHolder::Rock);
    DecorationClass::Initialise();
}

void DecorationRockClass::RunTimeReset(const DecoratorPlacementClass& inPlacement)
{
    DecorationClass::RunTimeReset(inPlacement);
    // The picture follows from the distance to Rock1: Rock1 gives 0 and Rock3 gives 2. An asset
    // outside the range leaves the sprite as it was.
    const int index = static_cast<int>(inPlacement.asset) - static_cast<int>(DecoratorManagerClass::ASSETS::Rock1);
    if (_renderer && index >= 0 && index < static_cast<int>(Images.size()))
        _renderer->sprite = Images[static_cast<std::size_t>(index)];
}

float DecorationRockClass::alpha()
{
    return GetRendererAlpha(_renderer.get());
}

void DecorationRockClass::alpha(float value)
{
    SetRendererAlpha(_renderer.get(), ClampAlpha(value));
}

// ---- DecorationThreeLayerPlantClass

void DecorationThreeLayerPlantClass::Initialise()
{
    MoveUnderHolder(PondFloorContext::eHolder::Plant);
    DecorationClass::Initialise();
    // The added behaviour gives the layer the position accessors that the sway and the depths
    // below use. A template without this layer simply has nothing to sway.
    if (middle)
        _middle = middle->AddComponent<EasyBehaviour>();
    if (top)
        _top = top->AddComponent<EasyBehaviour>();

    // The layers draw in the depth bands of their holders while they move with the plant.
    float plantZ = 0.0f, middleZ = 0.0f, topZ = 0.0f;
    if (const PondFloorContext* pond = PondFloorContext::Obj)
    {
        using H = PondFloorContext::eHolder;
        if (const engine::Transform* holder = pond->GetHolder(H::Plant))
            plantZ = holder->localPosition().z;
        if (const engine::Transform* holder = pond->GetHolder(H::MiddlePlant))
            middleZ = holder->localPosition().z;
        if (const engine::Transform* holder = pond->GetHolder(H::TopPlant))
            topZ = holder->localPosition().z;
    }
    // Each depth is relative to the layer below, the top's to the middle and not to the plant.
    // With holders at 0, -20 and -50 the middle gets -20 and the top -30.
    if (_middle)
        _middle->z(middleZ - plantZ);
    if (_top)
        _top->z(topZ - middleZ);

    // Dividing by the scale keeps the visible sway the same for small and large plants: at scale
    // 0.5 the range is 30, which the scale brings back to 15.
    _swayVarience = 15.0f / scaleX();
}

void DecorationThreeLayerPlantClass::RunTimeReset(const DecoratorPlacementClass& inPlacement)
{
    DecorationClass::RunTimeReset(inPlacement);
    _topTargetX = _topTargetY = _midTargetX = _midTargetY = 0.0f;
    _topSourceX = _topSourceY = _midSourceX = _midSourceY = 0.0f;
    _topElapsed = _midElapsed = 0.0f;
    // With durations of 0 the next FrameUpdate starts a new sway at once. The layers are not moved
    // here, so that sway begins where they stand.
    _topDuration = _midDuration = 0.0f;
}

float DecorationThreeLayerPlantClass::GetTweenLocation() const
{
    // Centred on 0: a range of 15 gives offsets from -7.5 to 7.5.
    return (engine::Random::value() - 0.5f) * _swayVarience;
}

float DecorationThreeLayerPlantClass::GetTweenDuration() const
{
    // Between 2 and 3 seconds.
    return engine::Random::value() + 2.0f;
}

void DecorationThreeLayerPlantClass::FrameUpdate(float inElapsedSeconds, int32_t /*inCurrentTick*/)
{
    // A plant at exactly (0, 0) is treated as not placed and does not sway.
    if ((x() == 0.0f && y() == 0.0f) || !isActiveAndEnabled())
        return;
    _topElapsed += inElapsedSeconds;
    _midElapsed += inElapsedSeconds;

    // One layer: a new sway when the last has run its time, else the eased step towards its target.
    auto sway = [this](EasyBehaviour* layer, float& sourceX, float& sourceY, float& targetX, float& targetY,
                       float& elapsed, float& duration)
    {
        // The source is read from the layer and not copied from the old target, because the last
        // eased step may have stopped short of it; starting from the target would make the layer
        // jump.
        if (duration <= elapsed)
        {
            sourceX = layer ? layer->x() : 0.0f;
            sourceY = layer ? layer->y() : 0.0f;
            targetX = GetTweenLocation();
            targetY = GetTweenLocation();
            elapsed = 0.0f;
            duration = GetTweenDuration();
        }
        else if (layer)
        {
            layer->x(Common::Transition(elapsed, sourceX, targetX, duration, Common::Transitions::EASE_IN_OUT));
            layer->y(Common::Transition(elapsed, sourceY, targetY, duration, Common::Transitions::EASE_IN_OUT));
        }
    };
    // Each layer has its own targets and duration, so the two drift out of step.
    sway(_top, _topSourceX, _topSourceY, _topTargetX, _topTargetY, _topElapsed, _topDuration);
    sway(_middle, _midSourceX, _midSourceY, _midTargetX, _midTargetY, _midElapsed, _midDuration);
}

float DecorationThreeLayerPlantClass::alpha()
{
    return GetRendererAlpha(_renderer.get());
}

void DecorationThreeLayerPlantClass::alpha(float value)
{
    const float a = ClampAlpha(value);
    SetRendererAlpha(_renderer.get(), a);
    // The upper layers have renderers of their own, which must fade along with the base or they
    // would stay visible above it.
    for (engine::SceneObject* layer : {middle, top})
    {
        if (layer)
            SetRendererAlpha(layer->GetComponent<engine::SpriteRenderer>(), a);
    }
}
