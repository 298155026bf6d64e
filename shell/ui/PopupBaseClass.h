#pragma once
// The base of every popup: a fade of the whole popup through its canvas group while input is locked,
// buttons that slide in from alternate sides, a title that drops into place, the close button, and the
// pond paused while a popup shows over the pond screen.

#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "foundation/Common.h"
#include "foundation/Delegates.h"

#include <array>
#include <memory>
#include <vector>

namespace engine
{
class Button;
class CanvasGroup;
class Text;
}  // namespace engine
class EasyBehaviour;
class HeaderPremiumCurrencyClass;
class RippleButtonClass;
class Tween;

class PopupBaseClass : public engine::Behaviour
{
public:
    using PopupFadeCompleteEventHandler = lib::utils::BasicCallback;
    using Transitions = lib::utils::Common::Transitions;

    static constexpr std::array<float, 4> BUTTON_SLIDE_OUT_DELAY = {0.0333f, 0.1333f, 0.2333f, 0.26667f};
    static constexpr float BUTTON_SLIDE_IN_TIME = 0.4f;
    static constexpr float BUTTON_SLIDE_IN_START = 0.2f;
    static constexpr float BUTTON_SLIDE_IN_DELAY = 0.07f;
    static constexpr float DEFAULT_FADE_IN_TIME = 0.401f;
    static constexpr float CHILD_FADE_OUT_TIME = 0.35f;
    static constexpr Transitions CHILD_FADE_TRANSITION = Transitions::EASE_OUT;
    static constexpr float BACKGROUND_FADE_OUT_TIME = 0.402f;
    static constexpr Transitions BACKGROUND_FADE_OUT_TRANSITION = Transitions::LINEAR;
    // A fade longer than this per frame would skip most of its curve.
    static constexpr float MaxFadeStep = 0.05f;

    PopupBaseClass();
    ~PopupBaseClass() override;

    // DEFAULT_FADE_IN_TIME, or 0 to show at once.
    virtual void Show(float inFadeTime);
    // 0 hides at once; any other value runs the standard fade out.
    virtual void StartHide(float inFadeTime);
    void ShowImmediate() { Show(0.0f); }
    void HideImmediate() { StartHide(0.0f); }

    RippleButtonClass* CloseButton() const { return _closeButton; }
    float Alpha() const;
    bool HasInit() const { return _hasInit; }
    float TimeProgressed() const { return _timeProgressed; }

    // Set in the scene.
    engine::Text* _title = nullptr;
    engine::Text* _subtitle = nullptr;
    RippleButtonClass* _closeButton = nullptr;
    HeaderPremiumCurrencyClass* _pearlBox = nullptr;
    // At most four: the size of the slide-out delay table.
    std::vector<engine::SceneObject*> _buttonList;

protected:
    // Runs once, at the first Show.
    virtual void Initialise();
    virtual void PopupWillPauseGame();
    virtual void CloseButtonHandler();
    virtual engine::Routine Fade(float inTargetAlpha, float inDelay, float inTransitionDuration,
                                 Transitions inTransition, PopupFadeCompleteEventHandler inOnComplete);
    virtual void OnFadeInComplete();
    virtual void OnFadeOutComplete();

    void ResetPositionsAndAlphas();

private:
    engine::CanvasGroup* Group();
    void Alpha(float inAlpha);
    float SideOf(size_t inIndex) const;
    EasyBehaviour* ButtonEasy(size_t inIndex);
    engine::Routine SlideButton(size_t inIndex, float inDelay, float inLength, bool inSlideIn);
    // Input that a fade cut short locked is given back, as no fade end will do it.
    void ReleaseInterruptedFade();
    static float InternalWidth();
    static float InternalHeight();

    engine::CanvasGroup* _canvasGroup = nullptr;
    EasyBehaviour* _titleEasy = nullptr;
    std::unique_ptr<Tween> _titleAlphaTween;
    std::unique_ptr<Tween> _titleMoveTween;
    float _titleInPositionY = 0.0f;
    float _titleOutPositionY = 0.0f;
    float _timeProgressed = 0.0f;
    bool _hasInit = false;
    bool _fadeLocksInput = false;
};
