/*
 * Animates a fin by moving its x scale and z rotation in straight lines between random targets,
 * each on its own schedule of one to two seconds. Initialise captures the resting pose and the
 * renderers, and every FrameUpdate rebuilds the pose from it, so nothing accumulates. Colour is
 * split: the shade follows the angle each frame, while alpha is set through AlphaOverride.
 */
#include "pond/FishFinClass.h"

#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/Transform.h"

#include <algorithm>
#include <cmath>

void FishFinClass::Initialise()
{
    _localRotation = transform()->localRotation();
    _currentEulerAngles = {};
    _baseScaleX = _targetScaleX = transform()->localScale().x;
    _targetRotationZ = 0.0f;
    _renderer = GetComponent<engine::SpriteRenderer>();
    _finGlowRenderer = nullptr;
    // The search ends at the first child that yields a sprite renderer; that one becomes the glow.
    for (int i = 0; i < transform()->childCount() && !_finGlowRenderer; ++i)
        _finGlowRenderer = transform()->GetChild(i)->GetComponentInChildren<engine::SpriteRenderer>(true);
    sortingOrder(_initialSortingOrder);
    FrameUpdate();
}

void FishFinClass::FrameUpdate()
{
    _timer += engine::Time::deltaTime();
    // Target times begin just below zero, so the first update picks a target even if no time has
    // passed. Old targets must become the start before being overwritten, or the fin would jump.
    // The new target time is at least a second ahead, which keeps the divisor below above zero.
    if (_targetScaleXTime < _timer)
    {
        _startScaleX = _targetScaleX;
        _startScaleXTime = _targetScaleXTime;
        _targetScaleXTime = _timer + engine::Random::Range(1.0f, 2.0f);
        _targetScaleX = _baseScaleX * engine::Random::Range(0.6f, 1.0f);
    }
    if (_timer > _targetRotationZTime)
    {
        _startRotationZ = _targetRotationZ;
        _startRotationZTime = _targetRotationZTime;
        _targetRotationZTime = _timer + engine::Random::Range(1.0f, 2.0f);
        _targetRotationZ = engine::Random::Range(-20.0f, 0.0f);
    }
    const float scaleShare =
        std::clamp((_timer - _startScaleXTime) / (_targetScaleXTime - _startScaleXTime), 0.0f, 1.0f);
    const float scaleX = _startScaleX + (_targetScaleX - _startScaleX) * scaleShare;
    const float rotationShare =
        std::clamp((_timer - _startRotationZTime) / (_targetRotationZTime - _startRotationZTime), 0.0f, 1.0f);
    _currentEulerAngles.z = _startRotationZ + (_targetRotationZ - _startRotationZ) * rotationShare;

    engine::Vector3 scale = transform()->localScale();
    scale.x = scaleX;
    transform()->localScale(scale);
    if (engine::SpriteRenderer* renderer = _renderer.get())
    {
        // At the widest angle of -20 degrees the shade is about 0.82.
        const float shade = 1.0f - 0.4f * std::min(std::fabs(_currentEulerAngles.z) / 45.0f, 1.0f);
        renderer->color = {_baseColor.r * shade, _baseColor.g * shade, _baseColor.b * shade, _alphaBaseColor.a};
    }
    transform()->localRotation(_localRotation * engine::Quaternion::Euler(0.0f, 0.0f, _currentEulerAngles.z));
}

float FishFinClass::ScaleX() const
{
    return transform()->localScale().x;
}

engine::Color FishFinClass::DrawnColor() const
{
    const engine::SpriteRenderer* renderer = _renderer.get();
    return renderer ? renderer->color : engine::Color::clear();
}

void FishFinClass::sortingOrder(int value)
{
    _initialSortingOrder = value;
    if (engine::SpriteRenderer* renderer = _renderer.get())
        renderer->sortingOrder = value;
    if (engine::SpriteRenderer* glow = _finGlowRenderer.get())
        glow->sortingOrder = value;
}

void FishFinClass::FinGlow(bool value)
{
    // The glow particles share the glow's object.
    if (engine::SpriteRenderer* glow = _finGlowRenderer.get())
        glow->gameObject()->SetActive(value);
}

bool FishFinClass::FinGlow() const
{
    const engine::SpriteRenderer* glow = _finGlowRenderer.get();
    return glow && glow->gameObject()->activeSelf();
}

void FishFinClass::SetColor(engine::Color inColor)
{
    _baseColor = inColor;
    AlphaOverride(inColor.a);
}

void FishFinClass::AlphaOverride(float value)
{
    _alphaBaseColor = _baseColor;
    // Alpha is worked out from the base colour, so repeated overrides do not compound. With base
    // alpha 1, a value of 0.9 gives 0.7 and 0.5 stays 0.5; the glow takes the value uncapped.
    _alphaBaseColor.a = std::min(_baseColor.a * FinAlpha, value);
    if (engine::SpriteRenderer* renderer = _renderer.get())
        renderer->color.a = _alphaBaseColor.a;
    if (engine::SpriteRenderer* glow = _finGlowRenderer.get())
        glow->color.a = value;
}
