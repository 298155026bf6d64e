#pragma once
// Screens that code pushes or deep links name, in their least form until each is built: the screen's
// class, its header title and the default back action. A screen that gets its own file leaves this one.

#include "shell/locale/Loc.h"
#include "shell/ui/ScreenPanelBaseClass.h"

class ScreenEggsClass : public ScreenPanelBaseClass
{
protected:
    void Initialise() override
    {
        _headerTitle = lib::locale::Loc::T("Egg List", "IDS_EGG_LIST_HEADER");
        ScreenPanelBaseClass::Initialise();
    }
};

class ScreenCollectionPatternsClass : public ScreenPanelBaseClass
{
protected:
    void Initialise() override
    {
        _headerTitle = lib::locale::Loc::T("Patterns", "IDS_COLLECTION_PATTERNS_HEADER");
        ScreenPanelBaseClass::Initialise();
    }
};

class ScreenDragonsPatternsClass : public ScreenPanelBaseClass
{
protected:
    void Initialise() override
    {
        _headerTitle = lib::locale::Loc::T("Patterns", "IDS_DRAGONS_PATTERNS_HEADER");
        ScreenPanelBaseClass::Initialise();
    }
};

class ScreenAchievementsClass : public ScreenPanelBaseClass
{
protected:
    void Initialise() override
    {
        _headerTitle = lib::locale::Loc::T("Awards", "IDS_AWARDS_HEADER");
        ScreenPanelBaseClass::Initialise();
    }
};
