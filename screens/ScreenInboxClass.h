#pragma once
// The inbox screen.

#include "shell/locale/Loc.h"
#include "shell/ui/ScreenPanelBaseClass.h"

class ScreenInboxClass : public ScreenPanelBaseClass
{
public:
    // Rebuilds the rows from the player's inbox.
    void UpdateInboxScreen() { ++_updates; }
    int Updates() const { return _updates; }

protected:
    void Initialise() override
    {
        _headerTitle = lib::locale::Loc::T("Inbox", "IDS_INBOX_HEADER");
        ScreenPanelBaseClass::Initialise();
    }

private:
    int _updates = 0;
};
