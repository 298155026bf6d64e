#pragma once
// The base of the pond screen's info panels: one row each (icon, title, description, "go to" arrow) that
// fades in on its own, slides away to the left, slides back in when the info button opens the list, and
// fades out when it is done. Only one chain of panel movements runs at a time (IsProcessing).

#include "foundation/EasyBehaviour.h"
#include "foundation/Event.h"

#include <functional>
#include <list>
#include <memory>
#include <string>

namespace engine
{
class Button;
class Image;
class Text;
struct Sprite;
}  // namespace engine
class InfoPanelControllerClass;
class Tween;

// The parts of the panel template, set in the scene.
class InfoPanelComponentLookupClass : public engine::Behaviour
{
public:
    engine::Image* background = nullptr;
    engine::Text* title = nullptr;
    engine::Text* description = nullptr;
    engine::Image* Icon = nullptr;
    engine::Image* taskArrow = nullptr;
};

class InfoPanelClass : public EasyBehaviour
{
public:
    enum class TransitionState : int
    {
        Minimised = 0,
        Minimising = 1,
        Extending = 2,
        Extended = 3,
        FadingOut = 4,
        FadingIn = 5,
        WaitingToFadeIn = 6,
    };
    enum class PanelState : int
    {
        Normal = 0,
        PendingRefresh = 1,
        PendingRemoval = 2,
    };
    using PanelEvent = lib::utils::Event<InfoPanelClass, lib::utils::EmptyEventArgs>;

    static constexpr float HIDE_DELAY = 3.0f;
    static constexpr float PANEL_WIDTH = 216.0f;
    static constexpr float HIDE_X_POSITION = -324.0f;
    static constexpr float SHOW_X_POSITION = 0.0f;
    static constexpr float EXTEND_START_X = -150.0f;
    static constexpr float DELAY_BETWEEN_PANELS = 0.15f;
    static constexpr float PANEL_HEIGHT = 72.0f;
    static constexpr float INFO_PANELS_SEPARATION = -7.0f;
    static constexpr float ROW_HEIGHT = PANEL_HEIGHT + INFO_PANELS_SEPARATION;

    // Shared by all panels; the sender is the panel, or none.
    static inline PanelEvent OnInitialiseEvent;
    static inline PanelEvent CollapsingAfterFadeOutEvent;
    static inline PanelEvent OnStartExtendHandler;
    static inline PanelEvent OnCompleteCollapseEvent;
    static inline PanelEvent OnCompleteMinimiseEvent;
    static inline PanelEvent OnCompleteLastMinimiseEvent;
    static inline PanelEvent OnCompleteLastExtendEvent;
    static inline PanelEvent OnCompleteLastFadeOutEvent;
    static inline PanelEvent IsProcessingChangedEvent;
    static inline bool IsCollapsing = false;

    static bool IsProcessing() { return _isProcessing; }
    static void IsProcessing(bool inProcessing);
    // Back to the start of a run: no chain, nothing collapsing.
    static void ResetShared();

    InfoPanelClass();
    ~InfoPanelClass() override;

    // Binds the template's parts and announces the panel. A concrete panel sets its data first.
    virtual void Initialise();
    virtual void OnCompleteMinimiseHandler();
    virtual void OnCompleteFadeInHandler();
    // The player tapped the panel.
    virtual void TriggerInfoPanel();
    virtual void ResetPanel();
    virtual std::shared_ptr<engine::Sprite> PanelIconTexture() { return nullptr; }
    virtual std::string PanelTitleText() { return ""; }
    virtual std::string PanelDescriptionText() { return ""; }
    virtual bool ShowGotoSymbol() { return true; }
    virtual bool IsFishSpecific() { return false; }

    void StartFadingOut(float inDelay);
    void TryRefresh();
    // The flag has no effect.
    void TryStartProcess(bool inFromFirstToLast = true);
    void TouchTriggeredHandler();

    TransitionState CurrentTransitionState() const { return _transitionState; }
    void CurrentTransitionState(TransitionState inState);
    PanelState CurrentPanelState() const { return _panelState; }
    void CurrentPanelState(PanelState inState) { _panelState = inState; }
    float SecondsToStartMinimiseAfterFadeIn() const { return _secondsToStartMinimiseAfterFadeIn; }
    void SecondsToStartMinimiseAfterFadeIn(float inSeconds) { _secondsToStartMinimiseAfterFadeIn = inSeconds; }
    bool Interactable() const { return _interactable; }
    void Interactable(bool inInteractable);
    // The controller whose list holds the panel; none outside a list.
    InfoPanelControllerClass* ListNode() const { return _controller; }
    void ListNode(InfoPanelControllerClass* inController) { _controller = inController; }

    // The row below the previous panel of the list, rounded to whole rows.
    float GetPositionY();
    InfoPanelClass* GetNextPanel();
    InfoPanelClass* GetPreviousPanel();

    void Extend();
    void Minimise(float inDelay);
    void OnDestroy() override;
    void FadeIn();
    void Collapse();

    // Stops the movement, collapse and alpha tweens; they are kept for reuse.
    void StopAndDropTweens();

private:
    void TryUpdateInfoPanelInteractable(bool inInteractable);
    static bool Moving(const InfoPanelClass* inPanel);
    static void OnceAfterDelayBetweenPanels(Tween& inTween, std::function<void()> inStart);

    static inline bool _isProcessing = false;

    engine::Image* _panelIconImage = nullptr;
    engine::Text* _panelTextTitle = nullptr;
    engine::Text* _panelTextDescription = nullptr;
    engine::Image* _panelArrowImage = nullptr;
    TransitionState _transitionState = TransitionState::WaitingToFadeIn;
    PanelState _panelState = PanelState::Normal;
    engine::Button* _buttonComponent = nullptr;
    std::unique_ptr<Tween> _tween;
    std::unique_ptr<Tween> _collapsingTween;
    std::unique_ptr<Tween> _alphaTween;
    float _secondsToStartMinimiseAfterFadeIn = HIDE_DELAY;
    bool _interactable = true;
    InfoPanelControllerClass* _controller = nullptr;
};

// A panel that removes itself: it fades out 5 s after fading in and is destroyed when it minimises.
class InfoPanelNonPersistentClass : public InfoPanelClass
{
public:
    static constexpr float DESTROY_DELAY = 5.0f;

    void OnCompleteMinimiseHandler() override;
    void OnCompleteFadeInHandler() override;
    void ResetPanel() override;
};
