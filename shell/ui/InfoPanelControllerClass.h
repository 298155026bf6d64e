#pragma once
// The pond screen's info button with its list of info panels (first at the top), and the factory
// through which every subsystem adds, finds and removes panels by class. It sits on the info button.

#include "engine/Object.h"
#include "foundation/EasyBehaviour.h"
#include "foundation/Event.h"
#include "shell/ui/InfoPanelClass.h"

#include <cstdint>
#include <list>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace engine
{
class Button;
class SceneObject;
}  // namespace engine
class GameDataClass;
class Tween;

class InfoPanelControllerClass : public EasyBehaviour
{
public:
    enum class PanelControllerState : int
    {
        Minimised = 0,
        Minimising = 1,
        Extended = 2,
        Extending = 3,
    };

    static constexpr float INFO_PANELS_SEPARATION = -7.0f;
    static constexpr float INFO_BUTTON_WIDTH = 66.0f;
    static constexpr float PULSE_TIME = 0.5f;
    static constexpr float PULSE_SCALE = 1.25f;
    static constexpr float PULSE_REPEAT_DELAY = 2.0f;

    InfoPanelControllerClass();
    ~InfoPanelControllerClass() override;
    InfoPanelControllerClass(const InfoPanelControllerClass&) = delete;
    InfoPanelControllerClass& operator=(const InfoPanelControllerClass&) = delete;

    // Set in the scene: the object that holds the panels.
    engine::Ref<engine::SceneObject> _infoPanelHolder;

    // Run by the pond screen's initialisation: takes the button on its own object.
    void Initialise();
    void OnDestroy() override;

    // An existing panel of exactly that class is refreshed and returned; else a new one is made.
    template <class T>
    T* InitialiseUniqueInfoPanel(float inDelay)
    {
        static_assert(std::is_base_of_v<InfoPanelClass, T>, "InfoPanel type not found!");
        if (T* existing = GetFirstInfoPanelOfType<T>())
        {
            existing->TryRefresh();
            return existing;
        }
        engine::SceneObject* object = MakePanelObject(typeid(T));
        if (!object)
            return nullptr;
        T* panel = object->AddComponent<T>();
        _announcer = this;
        panel->Initialise();
        _announcer = nullptr;
        panel->SecondsToStartMinimiseAfterFadeIn(inDelay);
        return panel;
    }

    template <class T>
    T* GetFirstInfoPanelOfType() const
    {
        return static_cast<T*>(FirstOfType(typeid(T)));
    }
    template <class T>
    std::vector<T*> GetAllInfoPanelsOfType() const
    {
        std::vector<T*> found;
        for (InfoPanelClass* panel : _infoPanelList)
            if (typeid(*panel) == typeid(T))
                found.push_back(static_cast<T*>(panel));
        return found;
    }
    template <class T>
    void RemoveUniqueInfoPanel()
    {
        if (InfoPanelClass* panel = FirstOfType(typeid(T)))
            RemoveInfoPanel(panel);
    }
    template <class T>
    void RemoveAllInfoPanelOfType()
    {
        const std::vector<T*> all = GetAllInfoPanelsOfType<T>();
        for (auto it = all.rbegin(); it != all.rend(); ++it)
            RemoveInfoPanel(*it);
    }

    void RemoveInfoPanel(InfoPanelClass* inInfoPanel);
    void ResetAndClearFishSpecificPanels(bool inClearFishSpecific);
    void InfoButtonTriggered();
    void UiVisible(bool inVisible);
    engine::SceneObject* InfoPanelHolder() const { return _infoPanelHolder.get(); }

    PanelControllerState ButtonState() const { return _buttonState; }
    bool HasNewInfoPanels() const { return _hasNewInfoPanels; }
    bool InfoButtonInteractable() const;
    const std::list<InfoPanelClass*>& Panels() const { return _infoPanelList; }
    size_t Count() const { return _infoPanelList.size(); }
    // Whether the info button's pulse is running (a pulse or a pause between two).
    bool Pulsing() const;

    // For the panels of this list.
    InfoPanelClass* NextOf(const InfoPanelClass* inPanel) const;
    InfoPanelClass* PreviousOf(const InfoPanelClass* inPanel) const;
    // Takes the panel out of its parent and of the list and destroys it.
    void DestroyPanel(InfoPanelClass* inPanel);
    // Takes a minimised panel out of the list so that it can be announced again at its end.
    void Unlist(InfoPanelClass* inPanel);

private:
    void Subscribe();
    void InitialisePanelHandler(InfoPanelClass* inPanel);
    void IsProcessingChangedHandler();
    void EggReadyHandler();
    void Pulse(bool inRepeat);
    void ResetPulse();
    void ButtonInteractable(bool inInteractable);
    InfoPanelClass* FirstOfType(const std::type_info& inType) const;
    engine::SceneObject* MakePanelObject(const std::type_info& inType);

    PanelControllerState _buttonState = PanelControllerState::Minimised;
    void Detach();

    engine::Ref<engine::Button> _infoButton;
    std::unique_ptr<Tween> _infoButtonScaleTween;
    std::list<InfoPanelClass*> _infoPanelList;
    bool _hasNewInfoPanels = false;
    bool _subscribed = false;
    bool _infoButtonInteractable = false;
    // The controller making a panel: that panel's announcement is its own to take.
    static inline InfoPanelControllerClass* _announcer = nullptr;
    std::vector<std::pair<InfoPanelClass::PanelEvent*, InfoPanelClass::PanelEvent::Id>> _subscriptions;
    GameDataClass* _eggEventSource = nullptr;
    std::uint64_t _eggEventSubscription = 0;
};
