#pragma once
// The tap feedback of ordinary buttons: a ripple grows over the button and fades while all input is
// locked, and only when it ends does the button's real action run.

#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/SceneObject.h"
#include "foundation/Common.h"
#include "foundation/Delegates.h"
#include "foundation/Tween.h"

#include <memory>
#include <string>

namespace engine
{
class Button;
class RectTransform;
}  // namespace engine

class RippleButtonClass : public engine::Behaviour
{
public:
    static constexpr lib::utils::Common::Transitions RIPPLE_TRANSITION_TYPE = lib::utils::Common::Transitions::EASE_OUT;

    // The button whose ripple runs now.
    static inline RippleButtonClass* CurrentRipplingButton = nullptr;

    ~RippleButtonClass() override;

    // Set per button by the scene.
    float RippleTime = 0.3f;
    float RippleScale = 1.3f;
    // A sprite of "qxassets"; empty for the template's own picture.
    std::string RippleImageName;
    engine::Vector2 RippleImageOffset{0.0f, 0.0f};
    // A square ripple (the screens' back buttons) grows by RippleScale on both axes.
    bool IsSquare = false;

    // The button's real action, set by its screen or popup.
    lib::utils::BasicCallback RippleEndEvent;

    void Awake() override;
    void Start() override;

    void TriggerRipple();
    // The action at once, without ripple or input lock (the back key on a popup's close button).
    void TriggerWithoutRippleEffect();

    Tween* GetTween() const { return _rippleTween.get(); }
    engine::Button* Button() const { return _button.get(); }
    engine::RectTransform* RippleRect() const { return _rippleRect.get(); }
    // The ripple's end scale.
    float EndScaleX() const { return _scaleX; }
    float EndScaleY() const { return _scaleY; }

private:
    void SetUp();
    void RippleEnd();
    // Stops a ripple that another tap has overtaken: it vanishes and its action never runs.
    void CancelRipple();

    std::unique_ptr<Tween> _rippleTween;
    engine::Ref<engine::RectTransform> _rippleRect;
    engine::Ref<EasyBehaviour> _rippleEasy;
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
    engine::Ref<engine::Button> _button;
    bool _setUp = false;
};
