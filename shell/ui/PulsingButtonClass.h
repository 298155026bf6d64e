#pragma once
// A button that can pulse without end to draw the eye.

#include "engine/Object.h"
#include "engine/ui/Widgets.h"
#include "foundation/Common.h"
#include "foundation/Tween.h"

#include <memory>

class PulsingButtonClass : public engine::Button
{
public:
    static constexpr float PULSE_SCALE = 1.15f;
    static constexpr float PULSE_TIME = 0.7f;
    static constexpr lib::utils::Common::Transitions PULSE_TRANSITION_TYPE =
        lib::utils::Common::Transitions::EASE_IN_OUT;

    // Builds the pulse without starting it.
    void Initialise();
    // Starts or stops the pulse; the scale is 1 at once either way (a running pulse moves it on).
    void SetPulsing(bool inEnabled);

    Tween* PulsingTween() const { return _pulsingTween.get(); }

private:
    engine::Ref<EasyBehaviour> _easy;
    std::unique_ptr<Tween> _pulsingTween;
};
