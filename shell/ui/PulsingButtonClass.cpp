/*
 * Drives an endless scale pulse on the button's own object, building the tween at the first use if
 * Initialise has not run.
 */
#include "shell/ui/PulsingButtonClass.h"

#include "foundation/ComponentHelpers.h"
#include "foundation/EasyBehaviour.h"

void PulsingButtonClass::Initialise()
{
    EasyBehaviour* easy = GetOrAddComponent<EasyBehaviour>(gameObject());
    _easy = easy;
    _pulsingTween = std::make_unique<Tween>(easy, PULSE_TIME, PULSE_TRANSITION_TYPE, false);
    _pulsingTween->scaleTo(PULSE_SCALE);
    _pulsingTween->repeatCount(0);
    _pulsingTween->reverse(true);
}

void PulsingButtonClass::SetPulsing(bool inEnabled)
{
    if (!_pulsingTween || !_easy)
        Initialise();
    if (inEnabled)
        _pulsingTween->Activate();
    else
        _pulsingTween->Deactivate();
    // A pulse stopped midway may leave the scale anywhere between 1 and 1.15, so it is put back by
    // hand.
    _easy->scaleXY(1.0f);
}
