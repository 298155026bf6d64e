#pragma once
// The koi-list screen.

#include "shell/ui/ScreenPanelBaseClass.h"

class ScreenFishSlotsClass : public ScreenPanelBaseClass
{
public:
    // The list fill restarts from its first empty slot.
    void RefreshAfterNewFishAdded() { ++_refreshes; }
    int Refreshes() const { return _refreshes; }

private:
    int _refreshes = 0;
};
