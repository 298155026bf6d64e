/*
 * Keeps an on/off value in step with an animator. A user's press and release flips the value and
 * notifies listeners, while setting it from code only updates the animation.
 */
#include "shell/ui/CustomToggleButton.h"

#include "shell/audio/AudioClass.h"

void CustomToggleButton::Awake()
{
    Selectable::Awake();
    _animator = GetComponent<engine::Animator>();
}

void CustomToggleButton::OnEnable()
{
    Selectable::OnEnable();
    // UpdateAnimator does nothing while the animator is inactive, so a value set in that time is
    // shown here.
    UpdateAnimator();
}

void CustomToggleButton::IsOn(bool inOn)
{
    if (inOn == _isOn)
        return;
    _isOn = inOn;
    UpdateAnimator();
}

void CustomToggleButton::UpdateAnimator()
{
    engine::Animator* animator = _animator.get();
    if (!animator || !animator->isActiveAndEnabled())
        return;
    const engine::AnimatorStateInfo state = animator->GetCurrentAnimatorStateInfo(0);
    // A trigger is set only if the animator isn't already in the matching state.
    if (_isOn && !state.IsName(STATE_ON))
        animator->SetTrigger(TRIGGER_ON);
    else if (!_isOn && !state.IsName(STATE_OFF))
        animator->SetTrigger(TRIGGER_OFF);
}

void CustomToggleButton::OnPointerDown(engine::PointerEventData& inData)
{
    engine::Animator* animator = _animator.get();
    if (animator)
    {
        const engine::AnimatorStateInfo state = animator->GetCurrentAnimatorStateInfo(0);
        // A new press is dropped while the last one is still animating, so its release doesn't
        // flip the value either.
        if (state.IsName(STATE_ON_PRESSED) || state.IsName(STATE_OFF_PRESSED))
            return;
    }
    Selectable::OnPointerDown(inData);
    _wasPointerDown = true;
    if (animator)
        animator->SetTrigger(TRIGGER_CLICK);
}

void CustomToggleButton::OnPointerUp(engine::PointerEventData& inData)
{
    // The release counts wherever the finger is lifted.
    if (!_wasPointerDown)
        return;
    Selectable::OnPointerUp(inData);
    _wasPointerDown = false;
    if (engine::Animator* animator = _animator.get())
        animator->SetTrigger(TRIGGER_RELEASE);
    AudioClass::PlayAudioGroup(AudioClass::TOGGLE_AUDIO_GROUP);
    // Flipped before the event, so listeners that read the button see the new value.
    _isOn = !_isOn;
    _onValueChangedByUser.Invoke(_isOn);
}
