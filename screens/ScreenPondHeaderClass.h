#pragma once
// The pond screen's header: a bar across the top with the koi's level gauge, the prey hint and the header
// buttons. It slides out above the screen while the pond plays a sequence (mating, hatching, the last
// portal) and back afterwards; the back key and its buttons work only while it is shown.

#include "engine/Object.h"
#include "foundation/Common.h"
#include "foundation/EasyBehaviour.h"
#include "foundation/Tween.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine
{
class Button;
class RectTransform;
}  // namespace engine
class HeaderPreyHintClass;
class LevelGaugeClass;

class ScreenPondHeaderClass : public EasyBehaviour
{
public:
    static constexpr float SLIDE_SECONDS = 1.0f;
    // A show slide gives input back once its eased progress passes this.
    static constexpr float SHOW_UNLOCK_PROGRESS = 0.7f;

    struct PreyHint
    {
        int32_t preyId = -1;
        int32_t accumulated = 0;
        int32_t rowIndex = -1;
        bool firstItemOfRow = false;
        bool visible = false;
    };

    // Set in the scene: the buttons whose interactivity follows the header's visibility.
    std::vector<engine::Ref<engine::Button>> _headerButtons;

    void Initialise();
    // Binds the level gauge to the pond's player koi; nothing without either.
    void InitialiseGauges();
    LevelGaugeClass* LevelGauge() const { return _levelGauge.get(); }

    void Show(bool inInstant);
    void Hide(bool inInstant);
    void SetHeaderButtonsInteractable(bool inIsInteractable);
    // The tap on the level gauge: the pond's koi in the koi details.
    void LevelGaugeTriggeredHandler();

    // The header centre's height, in canvas units, when shown and when hidden above the screen.
    float ShownHeight();
    float HiddenHeight();
    Tween* MoveTween() const { return _moveTween.get(); }

    // Forwarded to the prey-hint widget; nothing without one.
    void UpdatePreyHint(int32_t inPreyId, int32_t inAccumulated, int32_t inRowIndex, bool inFirstItemOfRow,
                        bool inVisible);
    void ShowGameName();
    void ChoosePreyHint();
    void DelayedChoosePreyHint(float inDelaySeconds);
    HeaderPreyHintClass* PreyHintWidget() const { return _preyHintWidget.get(); }
    const PreyHint& LastPreyHint() const { return _preyHint; }
    int PreyHintUpdates() const { return _preyHintUpdates; }

private:
    // The canvas height of a screen point, relative to the main camera; none without a camera.
    static float CanvasHeightOfScreenPoint(float inScreenX, float inScreenY);
    float HalfOwnHeight();
    void Move(float inTarget, bool inInstant, bool inShowing, lib::utils::Common::Transitions inEasing);

    engine::Ref<LevelGaugeClass> _levelGauge;
    engine::Ref<HeaderPreyHintClass> _preyHintWidget;
    std::unique_ptr<Tween> _moveTween;
    PreyHint _preyHint;
    int _preyHintUpdates = 0;
};
