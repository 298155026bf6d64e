#pragma once
// The base of the full-screen panels of the screen stack, and of the screens that show a list.

#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "foundation/Event.h"

#include <cstdint>
#include <string>

namespace engine
{
class Button;
class RectTransform;
class Text;
}  // namespace engine
class HeaderDragonPointsClass;
class HeaderPremiumCurrencyClass;
class ListCollectionBaseClass;
class RippleButtonClass;
class ScreenNavigator;

class ScreenPanelBaseClass : public engine::Behaviour
{
public:
    // Raised at the end of the first initialisation, with the screen.
    lib::utils::Event<ScreenPanelBaseClass> OnInitialise;

    // Activates or deactivates the screen's object; the first activation initialises it.
    virtual void SetActive(bool inActive);
    // The default back action: an animated pop. The header's back button and the back key run it.
    virtual void BackButtonTriggeredHandler();

    // In screen widths: 0 on screen, -1 one width to the left, +1 one width to the right.
    float Position();
    void Position(float inPosition);

    bool HasInit() const { return _hasInit; }
    const std::string& HeaderTitle() const { return _headerTitle; }

    // Set in the scene.
    engine::Text* _headerProperties = nullptr;
    RippleButtonClass* _backButton = nullptr;
    HeaderDragonPointsClass* _dragonPointsBox = nullptr;
    HeaderPremiumCurrencyClass* _pearlBox = nullptr;

    HeaderPremiumCurrencyClass* PearlBox() const { return _pearlBox; }

protected:
    // A subclass sets _headerTitle first and then calls the base.
    virtual void Initialise();

    std::string _headerTitle;

private:
    engine::RectTransform* OwnRect();

    bool _hasInit = false;
    engine::RectTransform* _rectTransform = nullptr;
};

// A screen with a list collection among its children, revealed row by row once the screen has arrived.
class ScreenPanelListClass : public ScreenPanelBaseClass
{
public:
    static constexpr float CONSTANTDELAY = 0.1f;

    void SetActive(bool inActive) override;
    void BackButtonTriggeredHandler() override;

    // The reveal routine; subclasses that fill rows from the model override it and keep its rhythm.
    virtual engine::Routine RefreshListItems(float inDelayTime);
    virtual void StartListCoroutine(float initialDelay);
    virtual void StopListCoroutine();

    ListCollectionBaseClass* ListCollection();
    bool ListCoroutineRunning() const { return _coroutine.isRunning(); }

protected:
    void Initialise() override;

    int _nextAddListItemIndex = 0;
    static constexpr float _initialDelay = 0.05f;

private:
    void TransitionCompleteHandler();

    ListCollectionBaseClass* _listCollection = nullptr;
    bool _listCollectionSearched = false;
    engine::Routine _coroutine;
    std::uint64_t _transitionSubscription = 0;
    engine::Ref<ScreenNavigator> _subscribedNavigator;
};
