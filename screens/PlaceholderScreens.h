#pragma once
// Screens that code pushes or deep links name, in their least form until each is built: the screen's
// class, its header title and the default back action. A screen that gets its own file leaves this one.

#include "shell/locale/Loc.h"
#include "shell/ui/ScreenPanelBaseClass.h"

class ScreenRankingClass : public ScreenPanelBaseClass
{
protected:
    void Initialise() override
    {
        _headerTitle = lib::locale::Loc::T("Ranking", "IDS_RANKING_HEADER");
        ScreenPanelBaseClass::Initialise();
    }
};
