#pragma once
// The pond screen's info panels: at most one of each unique kind.

#include "shell/ui/InfoPanelClass.h"

#include <memory>
#include <vector>

class InfoPanelControllerClass
{
public:
    // An existing panel of the kind is refreshed and returned; else a new one is shown.
    template <class T>
    T* InitialiseUniqueInfoPanel(float inDelay)
    {
        if (T* existing = GetFirstInfoPanelOfType<T>())
        {
            existing->Refresh();
            return existing;
        }
        auto panel = std::make_unique<T>();
        panel->MinimiseDelay(inDelay);
        T* shown = panel.get();
        _panels.push_back(std::move(panel));
        return shown;
    }

    template <class T>
    void RemoveUniqueInfoPanel()
    {
        for (auto it = _panels.begin(); it != _panels.end(); ++it)
            if (dynamic_cast<T*>(it->get()))
            {
                _panels.erase(it);
                return;
            }
    }

    template <class T>
    T* GetFirstInfoPanelOfType() const
    {
        for (const auto& panel : _panels)
            if (auto* typed = dynamic_cast<T*>(panel.get()))
                return typed;
        return nullptr;
    }

    size_t Count() const { return _panels.size(); }

private:
    std::vector<std::unique_ptr<InfoPanelClass>> _panels;
};
