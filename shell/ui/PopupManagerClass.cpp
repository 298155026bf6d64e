/*
 * Finds the direct children of two holder objects that carry a popup component and a prefixed
 * name, and keeps them in two parallel lists, one by key and one by dynamic class. Lookups, counts
 * and hide calls read those lists, and each of them first registers the children if that has not
 * happened yet. Registration switches every registered popup off, so a popup counts as showing
 * only once its object has been activated again.
 */
#include "shell/ui/PopupManagerClass.h"

#include "engine/Transform.h"
#include "shell/ui/PrefixedName.h"

#include <algorithm>

PopupManagerClass::~PopupManagerClass()
{
    // A manager destroyed after a newer one has taken the static pointer must leave that pointer
    // alone.
    if (Obj == this)
        Obj = nullptr;
}

void PopupManagerClass::Initialise()
{
    Obj = this;
    _popupLookupByName.clear();
    _popupLookupByType.clear();
    // Set before the holders are walked: if a duplicate throws, later lookups use the entries made
    // so far and do not register again.
    _registered = true;
    RegisterChildPopups(_fishPopupsHolder);
    RegisterChildPopups(_nonFishPopupsHolder);
}

void PopupManagerClass::EnsureRegistries()
{
    if (!_registered)
        Initialise();
}

void PopupManagerClass::RegisterChildPopups(engine::SceneObject* inHolder)
{
    if (!inHolder)
        return;
    engine::Transform* holder = inHolder->transform();
    for (int i = 0, n = holder->childCount(); i < n; ++i)
    {
        engine::SceneObject* child = holder->GetChild(i)->gameObject();
        PopupBaseClass* popup = child->GetComponent<PopupBaseClass>();
        if (!popup)
            continue;
        const std::optional<std::string> found = KeyAfterPrefix(child->name(), PopupPrefix, "PopupManagerClass");
        if (!found)
            continue;
        const std::string& key = *found;
        // The dereferenced pointer yields the dynamic class, so asking for a base class does not
        // find a derived popup. This exact match is what makes the static_cast in the template
        // GetPopup valid.
        const std::type_index type(typeid(*popup));
        const auto sameName = [&](const auto& entry) { return entry.first == key; };
        const auto sameType = [&](const auto& entry) { return entry.first == type; };
        // Both duplicate checks come before either insert, so the two lists hold the same popups
        // in the same order.
        if (std::any_of(_popupLookupByName.begin(), _popupLookupByName.end(), sameName))
            throw PopupRegistryError("PopupManagerClass: two popups registered as " + key);
        if (std::any_of(_popupLookupByType.begin(), _popupLookupByType.end(), sameType))
            throw PopupRegistryError("PopupManagerClass: two popups of the class of " + key);
        _popupLookupByName.emplace_back(key, popup);
        _popupLookupByType.emplace_back(type, popup);
        child->SetActive(false);
    }
}

PopupBaseClass* PopupManagerClass::GetPopup(const std::string& inName)
{
    EnsureRegistries();
    for (const auto& [name, popup] : _popupLookupByName)
        if (name == inName)
            return popup;
    return nullptr;
}

PopupBaseClass* PopupManagerClass::GetPopup(const std::type_info& inType)
{
    EnsureRegistries();
    const std::type_index type(inType);
    for (const auto& [registered, popup] : _popupLookupByType)
        if (registered == type)
            return popup;
    return nullptr;
}

int PopupManagerClass::NumActivePopups()
{
    EnsureRegistries();
    return static_cast<int>(std::count_if(_popupLookupByName.begin(), _popupLookupByName.end(),
                                          [](const auto& entry) { return entry.second->gameObject()->activeSelf(); }));
}

PopupBaseClass* PopupManagerClass::FirstVisiblePopup()
{
    EnsureRegistries();
    // Walks backwards, so of several active popups the one registered last wins, and those of the
    // second holder come before the fish popups.
    for (auto it = _popupLookupByName.rbegin(); it != _popupLookupByName.rend(); ++it)
        if (it->second->gameObject()->activeSelf())
            return it->second;
    return nullptr;
}

void PopupManagerClass::HideAllPopups()
{
    EnsureRegistries();
    for (const auto& [name, popup] : _popupLookupByName)
        if (popup->isActiveAndEnabled())
            popup->StartHide(PopupBaseClass::BACKGROUND_FADE_OUT_TIME);
}

void PopupManagerClass::CloseAllPopupsImmediate()
{
    EnsureRegistries();
    for (const auto& [name, popup] : _popupLookupByName)
        if (popup->isActiveAndEnabled())
            popup->StartHide(0.0f);
}
