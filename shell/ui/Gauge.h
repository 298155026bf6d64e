#pragma once
// Progress displays: a fill-amount gauge, a koi's level with its experience gauge, the pond's large ring
// for hatching and wooing, and the ten-step bar of a koi attribute.

#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "foundation/EasyBehaviour.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace engine
{
class Image;
class RectTransform;
class Text;
}  // namespace engine

class GeneticsClass;

// A level gauge whose object has neither one nor two texts.
class GaugeLayoutError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class Gauge : public engine::Behaviour
{
public:
    // The image's fill amount, 0 to 1.
    float Value();
    void Value(float inValue);
    // The image colour's alpha; above 0 the object is active, else inactive.
    float alpha();
    void alpha(float inValue);

private:
    engine::Image* ImageOf();
    engine::Ref<engine::Image> _image;
};

class LevelGaugeClass : public engine::Behaviour
{
public:
    // Finds the gauge and the texts among the children, inactive ones included.
    void Initialise();
    const std::shared_ptr<GeneticsClass>& genetics() const { return _genetics; }
    void genetics(std::shared_ptr<GeneticsClass> inGenetics);
    // Seconds before an animated fill starts from 0; 0 fills at once.
    void UpdateAfter(float inSeconds) { _updateDelay = inSeconds; }
    void UpdateTextAndGaugeValue();

    Gauge* GaugeComponent() const { return _gauge.get(); }
    engine::Text* Title() const { return _title.get(); }
    engine::Text* Number() const { return _number.get(); }

private:
    engine::Routine FillAfterDelay(float inTarget, float inDelay);

    engine::Ref<Gauge> _gauge;
    engine::Ref<engine::Text> _title;
    engine::Ref<engine::Text> _number;
    std::shared_ptr<GeneticsClass> _genetics;
    float _targetGaugeValue = 0.0f;
    float _updateDelay = 0.0f;
    bool _initialised = false;
};

class FullScreenCircularGaugeClass : public EasyBehaviour
{
public:
    enum class GaugeType : int32_t
    {
        WOOING = 0,
        HATCHING = 1,
    };
    static constexpr float FADE_PER_SECOND = 0.5f;
    static constexpr float WOBBLE = 0.05f;

    void Initialise();
    // Fades in, in that mode; the value and position are the caller's.
    void Show(GaugeType inGaugeMode);
    // Fades out, only when that mode is the one shown.
    void Hide(GaugeType inGaugeMode);
    void HideImmediately();
    bool Hiding() const { return _alphaChangePerSecond < 0.0f; }
    float Value();
    void Value(float inValue);
    bool visible() { return alpha() > 0.0f; }
    bool FollowCamera() const { return _followCamera; }
    void FollowCamera(bool inFollow) { _followCamera = inFollow; }
    GaugeType GaugeMode() const { return _gaugeMode; }
    // The pond's frame step, hidden or not.
    void FrameUpdate();

    using EasyBehaviour::alpha;
    float alpha() override { return _alpha; }
    void alpha(float inValue) override;

private:
    void Step();

    engine::Ref<Gauge> _gauge;
    float _alphaChangePerSecond = 0.0f;
    float _elapsedSeconds = 0.0f;
    float _normalScale = 0.85f;
    bool _followCamera = false;
    GaugeType _gaugeMode = GaugeType::HATCHING;
    float _alpha = 0.0f;
};

class StatBarClass : public engine::Behaviour
{
public:
    static constexpr int MAXVALUE = 10;

    // Set by the scene: the value bar lies inside the cap bar; both span the ten steps when their right
    // offsets are 0.
    engine::Ref<engine::RectTransform> CapBar;
    engine::Ref<engine::RectTransform> ValueBar;

    int Maximum() const;
    void Maximum(int inMaximum);
    float Value() const;
    void Value(float inValue);

private:
    engine::Image* ValueImage();

    engine::Ref<engine::Image> _valueImage;
    float _capWidthPerInt = 0.0f;
    float _valueWidthPerInt = 0.0f;
};
