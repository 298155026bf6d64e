#pragma once
// The popups of the popup canvas, registered by name and by exact class when the game starts.

#include "engine/SceneObject.h"
#include "shell/ui/PopupBaseClass.h"

#include <stdexcept>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

// Two popups of one name or one class in the holders.
class PopupRegistryError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class PopupManagerClass : public engine::Behaviour
{
public:
    static inline PopupManagerClass* Obj = nullptr;
    static constexpr const char* PopupPrefix = "Popup_";

    ~PopupManagerClass() override;

    // Registers the children of the fish-popups holder, then those of the other holder.
    void Initialise();

    PopupBaseClass* GetPopup(const std::string& inName);
    PopupBaseClass* GetPopup(const std::type_info& inType);
    // The registered popup of exactly that class; none without a manager.
    template <class T>
    static T* GetPopup()
    {
        return Obj ? static_cast<T*>(Obj->GetPopup(typeid(T))) : nullptr;
    }

    int NumActivePopups();
    PopupBaseClass* FirstVisiblePopup();
    void HideAllPopups();
    void CloseAllPopupsImmediate();

    // Set in the scene.
    engine::SceneObject* _fishPopupsHolder = nullptr;
    engine::SceneObject* _nonFishPopupsHolder = nullptr;

private:
    void RegisterChildPopups(engine::SceneObject* inHolder);
    void EnsureRegistries();

    bool _registered = false;
    std::vector<std::pair<std::string, PopupBaseClass*>> _popupLookupByName;
    std::vector<std::pair<std::type_index, PopupBaseClass*>> _popupLookupByType;
};
