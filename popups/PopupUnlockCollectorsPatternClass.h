#pragma once
// Shown after the rewards of a collection that unlocked a collector's koi pattern: a koi of that
// pattern with its name, and the offer to go to the shop's collector's koi list.

#include "shell/ui/PopupBaseClass.h"

#include <cstdint>

namespace engine
{
class Text;
}  // namespace engine
class FishAnimationClass;
class RippleButtonClass;

class PopupUnlockCollectorsPatternClass : public PopupBaseClass
{
public:
    static constexpr float FADE_DELAY_EXTRA = 0.0008f;
    static constexpr float HIDE_FADE = 0.402f;
    static constexpr int32_t BASE_COLOUR = 0;
    static constexpr int32_t SPOT_COLOUR = 3;

    // Set in the scene.
    engine::Text* _fishNameLabel = nullptr;
    engine::Text* _nextScreenLabel = nullptr;
    engine::Text* _yesText = nullptr;
    engine::Text* _noText = nullptr;
    RippleButtonClass* _yesButton = nullptr;
    RippleButtonClass* _noButton = nullptr;
    FishAnimationClass* _fish = nullptr;

    void Show(float inFadeTime) override;
    void StartHide(float inFadeTime) override;
    void YesButtonTriggeredHandler();
    void NoButtonTriggeredHandler();

    int32_t PatternIndex() const { return _patternIndex; }

protected:
    void Initialise() override;
    engine::Routine Fade(float inTargetAlpha, float inDelay, float inTransitionDuration, Transitions inTransition,
                         PopupFadeCompleteEventHandler inOnComplete) override;

private:
    void InitializePatternDetails();

    int32_t _patternIndex = -1;
};
