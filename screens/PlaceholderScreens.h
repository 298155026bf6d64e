#pragma once
// Screens that code pushes or deep links name, in their least form until each is built: the screen's
// class, its header title and the default back action. A screen that gets its own file leaves this one.

#include "shell/locale/Loc.h"
#include "shell/ui/ScreenPanelBaseClass.h"

class ScreenCreditsClass : public ScreenPanelBaseClass
{
protected:
    void Initialise() override
    {
        _headerTitle = lib::locale::Loc::T("Credits", "IDS_CREDITS_HEADER");
        ScreenPanelBaseClass::Initialise();
    }
};

class ScreenPebblerunClass : public ScreenPanelBaseClass
{
protected:
    void Initialise() override
    {
        _headerTitle = lib::locale::Loc::T("About Pebblerun Games", "IDS_PEBBLERUN_GAMES_TITLE");
        ScreenPanelBaseClass::Initialise();
    }
};

class ScreenShopClass : public ScreenPanelBaseClass
{
protected:
    void Initialise() override
    {
        _headerTitle = lib::locale::Loc::T("Shop", "IDS_SHOP_HEADER");
        ScreenPanelBaseClass::Initialise();
    }
};

class ScreenShopBoostsClass : public ScreenPanelBaseClass
{
protected:
    void Initialise() override
    {
        _headerTitle = lib::locale::Loc::T("Boosts", "IDS_SHOP_BOOSTS_HEADER");
        ScreenPanelBaseClass::Initialise();
    }
};

class ScreenShopSpeedBoostClass : public ScreenShopBoostsClass
{
protected:
    void Initialise() override
    {
        _headerTitle = lib::locale::Loc::T("Speed Boost", "IDS_SHOP_SPEED_BOOST_HEADER");
        ScreenPanelBaseClass::Initialise();
    }
};

class ScreenShopAgilityBoostClass : public ScreenShopBoostsClass
{
protected:
    void Initialise() override
    {
        _headerTitle = lib::locale::Loc::T("Agility Boost", "IDS_SHOP_AGILITY_BOOST_HEADER");
        ScreenPanelBaseClass::Initialise();
    }
};

class ScreenShopChooseNormalPatternClass : public ScreenPanelBaseClass
{
protected:
    void Initialise() override
    {
        _headerTitle = lib::locale::Loc::T("Random Koi", "IDS_SHOP_RANDOM_KOI_HEADER");
        ScreenPanelBaseClass::Initialise();
    }
};

class ScreenShopChooseCollectorsPatternClass : public ScreenPanelBaseClass
{
protected:
    void Initialise() override
    {
        _headerTitle = lib::locale::Loc::T("Collector's Koi", "IDS_SHOP_COLLECTORS_KOI_HEADER");
        ScreenPanelBaseClass::Initialise();
    }
};

class ScreenShopGetPearlsClass : public ScreenPanelBaseClass
{
protected:
    void Initialise() override
    {
        _headerTitle = lib::locale::Loc::T("Pearls", "IDS_SHOP_GET_PEARLS_HEADER");
        ScreenPanelBaseClass::Initialise();
    }
};

class ScreenRankingClass : public ScreenPanelBaseClass
{
protected:
    void Initialise() override
    {
        _headerTitle = lib::locale::Loc::T("Ranking", "IDS_RANKING_HEADER");
        ScreenPanelBaseClass::Initialise();
    }
};

class ScreenSettingsClass : public ScreenPanelBaseClass
{
protected:
    void Initialise() override
    {
        _headerTitle = lib::locale::Loc::T("Settings", "IDS_SETTINGS_HEADER");
        ScreenPanelBaseClass::Initialise();
    }
};

class ScreenHelpClass : public ScreenPanelBaseClass
{
protected:
    void Initialise() override
    {
        _headerTitle = lib::locale::Loc::T("Help", "IDS_HELP_HEADER");
        ScreenPanelBaseClass::Initialise();
    }
};

class ScreenNewsClass : public ScreenPanelBaseClass
{
protected:
    void Initialise() override
    {
        _headerTitle = lib::locale::Loc::T("News", "IDS_NEWS_HEADER");
        ScreenPanelBaseClass::Initialise();
    }
};
