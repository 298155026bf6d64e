#pragma once
// The registry of popups by type.

#include "shell/ui/PopupBaseClass.h"

#include <algorithm>
#include <vector>

class PopupManagerClass
{
public:
    static void RegisterPopup(PopupBaseClass* inPopup) { _popups.push_back(inPopup); }
    static void UnregisterPopup(PopupBaseClass* inPopup) { std::erase(_popups, inPopup); }

    template <class T>
    static T* GetPopup()
    {
        for (PopupBaseClass* popup : _popups)
        {
            if (auto* typed = dynamic_cast<T*>(popup))
                return typed;
        }
        return nullptr;
    }

    // Popups showing or fading in.
    static int NumActivePopups()
    {
        return static_cast<int>(std::count_if(_popups.begin(), _popups.end(),
                                              [](const PopupBaseClass* inPopup) { return inPopup->Showing(); }));
    }

private:
    static inline std::vector<PopupBaseClass*> _popups;
};
