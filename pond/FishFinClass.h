#pragma once
// One fin of a koi: its x scale and angle wander towards random targets, it darkens as it turns, and
// it carries the glow of the agility boost.

#include "engine/Drawing.h"
#include "foundation/EasyBehaviour.h"

class FishFinClass : public EasyBehaviour
{
public:
    static constexpr float FinAlpha = 0.7f;

    void Initialise();
    void FrameUpdate();
    int sortingOrder() const { return _initialSortingOrder; }
    void sortingOrder(int value);
    void FinGlow(bool value);
    bool FinGlow() const;
    void SetColor(engine::Color inColor);
    void AlphaOverride(float value);

    // The scene's sorting order of the fin.
    int _initialSortingOrder = 0;

    float ScaleX() const;
    float RotationZ() const { return _currentEulerAngles.z; }
    engine::Color DrawnColor() const;
    engine::SpriteRenderer* GlowRenderer() const { return _finGlowRenderer.get(); }

private:
    engine::Quaternion _localRotation;
    float _baseScaleX = 1.0f;
    float _startScaleX = 0.0f;
    float _startScaleXTime = 0.0f;
    float _targetScaleX = 0.0f;
    float _targetScaleXTime = -0.00001f;
    float _startRotationZ = 0.0f;
    float _startRotationZTime = 0.0f;
    float _targetRotationZ = 0.0f;
    float _targetRotationZTime = -0.00001f;
    engine::Vector3 _currentEulerAngles;
    engine::Color _baseColor = engine::Color::white();
    engine::Ref<engine::SpriteRenderer> _renderer;
    engine::Color _alphaBaseColor = engine::Color::white();
    engine::Ref<engine::SpriteRenderer> _finGlowRenderer;
    float _timer = 0.0f;
};
