#pragma once
// The registry of popups by type.

#include "shell/ui/PopupBaseClass.h"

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

    // The popups showing now.
    static int NumActivePopups()
    {
        int n = 0;
        for (const PopupBaseClass* popup : _popups)
            if (popup->Showing())
                ++n;
        return n;
    }

private:
    static inline std::vector<PopupBaseClass*> _popups;
};
