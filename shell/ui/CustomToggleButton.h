#pragma once
// The on/off switch of the settings screen, shown by an animator: pressed and released by the player it
// flips and tells its listeners; set from code it only moves the animator.

#include "engine/Animator.h"
#include "engine/Object.h"
#include "engine/ui/UIEvent.h"
#include "engine/ui/Widgets.h"

class CustomToggleButton : public engine::Selectable
{
public:
    static constexpr const char* TRIGGER_ON = "On";
    static constexpr const char* TRIGGER_OFF = "Off";
    static constexpr const char* TRIGGER_CLICK = "Click";
    static constexpr const char* TRIGGER_RELEASE = "Release";
    static constexpr const char* STATE_ON = "GenericToggleOn";
    static constexpr const char* STATE_OFF = "GenericToggleOff";
    static constexpr const char* STATE_ON_PRESSED = "GenericToggleOnPressed";
    static constexpr const char* STATE_OFF_PRESSED = "GenericToggleOffPressed";

    bool IsOn() const { return _isOn; }
    // From code: never tells the listeners.
    void IsOn(bool inOn);
    // Raised with the new value after the player's toggle.
    engine::UIEvent<bool>& OnValueChangedByUser() { return _onValueChangedByUser; }

    void Awake() override;
    void OnEnable() override;
    void OnPointerDown(engine::PointerEventData& inData) override;
    void OnPointerUp(engine::PointerEventData& inData) override;

private:
    void UpdateAnimator();

    engine::Ref<engine::Animator> _animator;
    bool _isOn = false;
    bool _wasPointerDown = false;
    engine::UIEvent<bool> _onValueChangedByUser;
};
