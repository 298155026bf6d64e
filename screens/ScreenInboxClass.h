#pragma once
// The inbox screen.

#include "shell/ui/ScreenPanelBaseClass.h"

class ScreenInboxClass : public ScreenPanelBaseClass
{
public:
    // Rebuilds the rows from the player's inbox.
    void UpdateInboxScreen() { ++_updates; }
    int Updates() const { return _updates; }

private:
    int _updates = 0;
};
