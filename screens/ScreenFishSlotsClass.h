#pragma once
// The koi-list screen.

#include "shell/locale/Loc.h"
#include "shell/ui/ScreenPanelBaseClass.h"

class ScreenFishSlotsClass : public ScreenPanelBaseClass
{
public:
    // The list fill restarts from its first empty slot.
    void RefreshAfterNewFishAdded() { ++_refreshes; }
    int Refreshes() const { return _refreshes; }

protected:
    void Initialise() override
    {
        _headerTitle = lib::locale::Loc::T("My Koi", "IDS_KOI_SLOTS_HEADER");
        ScreenPanelBaseClass::Initialise();
    }

private:
    int _refreshes = 0;
};
